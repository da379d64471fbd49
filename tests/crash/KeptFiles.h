// KeptFiles: one kind of file the game keeps on disk, as the kill test saves and checks it. The
// writer process saves numbered generations into every kind in turn; after each kill the checker
// reads every file of every kind back.
//
// To check more files (a ledger, a database), add a class derived from KeptFiles in a file of
// its own and list it in allKeptFiles() (KeptFiles.cpp): load() and save() run in the writer,
// check() in the checker after each kill.
#pragma once

#include <memory>
#include <string>
#include <vector>

class KeptFiles {
  public:
    virtual ~KeptFiles() = default;

    // Writer, once at start: reads the kind's files from dir the way the game does at start-up
    // and returns the generation they hold (0 when there is none yet).
    virtual long load(const std::string& dir) = 0;
    // Writer: saves the generation the way the game does. Returns once it is on disk.
    virtual void save(long generation) = 0;

    // Checker: reads every file of the kind in dir. Adds a line to problems for each file that is
    // not whole or holds a generation older than atLeast.
    virtual void check(const std::string& dir, long atLeast,
                       std::vector<std::string>& problems) const = 0;
};

// Every kind the kill test saves and checks, in the order the writer saves them.
std::vector<std::unique_ptr<KeptFiles>> allKeptFiles();
