// NameDialog: the field, the rules' message and the two answers.
#include "host/desktop/screens/NameDialog.h"

#include "host/desktop/services/LocalProfile.h"

namespace {

// Edits a short UTF-8 text and reports one answer. Typing, erasing and selecting change text_ and
// selected_, from which refresh() redraws the label, the caret and the selection. Confirming runs
// the profile's check: a refusal shows its reason and leaves the dialog open, while an accepted
// name goes to finish(), which cancelling calls with a null pointer.
constexpr engine::Size kPanel{420, 360};
constexpr float kMargin = 24;
constexpr engine::Size kButton{170, 52};
constexpr engine::Color4B kFieldColor{255, 255, 255, 255};
constexpr engine::Color4B kFieldBorder{37, 62, 99, 255};
constexpr engine::Color4B kProblemInk{176, 0, 32, 255};
// Behind selected text.
constexpr engine::Color4B kSelectionColor{179, 212, 252, 255};
// The text cursor: a drawn bar rather than a typed "_", which some scripts' fonts draw below
// their line box, where it is cut off.
constexpr engine::Size kCaret{2, 26};
// Enough for the longest name in any script; the rules decide what is accepted.
constexpr size_t kMaxFieldBytes = 4 * LocalProfile::kMaxNameLength + 8;

// The text without its last UTF-8 character.
void dropLastCharacter(std::string& text) {
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        // UTF-8 continuation bytes look like 10xxxxxx, so bytes are dropped until the lead byte
        // has gone too. For C3 A9, A9 masks to 80 and the loop goes on, then C3 masks to C0 and
        // ends it. An ASCII byte ends it at once.
        if ((c & 0xC0) != 0x80) return;
    }
}

}  // namespace

std::unique_ptr<NameDialog> NameDialog::create(const std::string& suggested,
                                               std::function<void(const std::string&)> onDone,
                                               std::function<void()> onCancel) {
    return std::unique_ptr<NameDialog>(
        new NameDialog(suggested, std::move(onDone), std::move(onCancel)));
}

NameDialog::NameDialog(const std::string& suggested, std::function<void(const std::string&)> onDone,
                       std::function<void()> onCancel)
    : HostScreen(kName, kPanel, "Sign in"),
      text_(suggested.substr(0, kMaxFieldBytes)),
      onDone_(std::move(onDone)),
      onCancel_(std::move(onCancel)) {
    const float width = kPanel.width - 2 * kMargin;
    float top = kPanel.height - kHeaderHeight - 20;
    addText("Choose the name other players will see. It stays on this computer.", {kMargin, top},
            18, kInk, width);
    top -= 70;
    // Border, field, selection and caret share one z, so they must be added in this order to cover
    // each other correctly; the text label lies above them all.
    addBox({kMargin - 2, top - 50, width + 4, 52}, kFieldBorder);
    addBox({kMargin, top - 48, width, 48}, kFieldColor);
    selection_ = addBox({kMargin + 8, top - 11 - kCaret.height, 0, kCaret.height}, kSelectionColor);
    field_ = addText("", {kMargin + 10, top - 10}, 24, kInk, width - 20);
    caret_ = addBox({0, top - 11 - kCaret.height, kCaret.width, kCaret.height}, kInk);
    top -= 62;
    problem_ = addText("", {kMargin, top}, 16, kProblemInk, width);
    const float row = kMargin + kButton.height / 2;
    addButton("Cancel", {kMargin + kButton.width / 2, row}, kButton, false,
              [this] { finish(nullptr); });
    addButton("Sign in", {kPanel.width - kMargin - kButton.width / 2, row}, kButton, true,
              [this] { onConfirm(); });
    // Comes last because refresh() uses field_, caret_ and selection_.
    refresh();
}

void NameDialog::onText(std::string_view text) {
    if (selected_) {
        text_.clear();
        selected_ = false;
    }
    // Input that would not fit is dropped whole; cutting it could split a UTF-8 character.
    if (text_.size() + text.size() > kMaxFieldBytes) return;
    text_ += text;
    problem_->setString("");
    refresh();
}

void NameDialog::onErase() {
    if (selected_) {
        text_.clear();
        selected_ = false;
    } else {
        dropLastCharacter(text_);
    }
    refresh();
}

void NameDialog::onSelectAll() {
    // An empty text cannot be selected, so selected_ implies that there is something to replace or
    // erase.
    selected_ = !text_.empty();
    refresh();
}

void NameDialog::onBack() {
    finish(nullptr);
}

void NameDialog::onConfirm() {
    std::string reason;
    const std::optional<std::string> name = LocalProfile::validateName(text_, &reason);
    if (!name) {
        problem_->setString(reason);
        return;
    }
    // The name handed on is the one validateName() returned, not text_. The pointer refers to a
    // local of this function, which lives until finish() returns.
    finish(&*name);
}

void NameDialog::refresh() {
    field_->setString(text_);
    // Read after setString(), so the rectangles belong to the new text. Without lines the end is 0
    // and the caret stands at the field's start.
    const std::vector<engine::Rect>& lines = field_->getLineRects();
    const float end = lines.empty() ? 0 : lines.back().getMaxX();
    caret_->setPosition(field_->getPosition().x + end + 1, caret_->getPosition().y);
    // While the text is selected it shows on the selection's colour, and no caret.
    caret_->setVisible(!selected_);
    selection_->setVisible(selected_);
    // The selection begins 2 to the left of the label, so 4 extra make it reach 2 beyond the text
    // on both sides.
    selection_->setContentSize({end + 4, kCaret.height});
}

void NameDialog::finish(const std::string* name) {
    // The first answer counts; a later one is ignored, so at most one of the two callbacks runs.
    if (finished_) return;
    finished_ = true;
    close();
    if (name != nullptr && onDone_) onDone_(*name);
    if (name == nullptr && onCancel_) onCancel_();
}
