# National flags, 36 x 24, for every ISO 3166-1 alpha-2 code (files flag/<code>.png in lower and
# upper case) and "none". Each flag is a simplified drawing written in a tiny layer language below.
import math

import cairo

from draw import circle, line, poly, rgb, rrect
from registry import paints

W, H = 36, 24
COLOURS = {
    "R": (206, 17, 38), "W": (255, 255, 255), "B": (0, 56, 147), "L": (100, 170, 230), "G": (0, 122, 61),
    "Y": (252, 209, 22), "K": (20, 20, 20), "O": (255, 136, 0), "M": (128, 0, 40), "N": (1, 33, 105),
    "T": (0, 150, 140), "S": (150, 150, 150),
}

# One line per code: layers separated by '|'. Coordinates are fractions of the flag; radii of its height.
SPEC = """
ad: v B Y R | disc O .5 .5 .18
ae: h G W K | rect R 0 0 .25 1
af: v K R G | disc W .5 .5 .16
ag: fill R | poly K 0 0 1 0 .5 1 | poly B .18 .35 .82 .35 .62 .62 .38 .62 | poly W .38 .62 .62 .62 .5 1 | star Y .5 .18 .17
ai: ensign B | disc O .75 .55 .2
al: fill R | diamond K .5 .5 .3
am: h R B O
ao: h R K | star Y .5 .5 .2
aq: fill L | disc W .5 .5 .3
ar: h L W L | disc Y .5 .5 .1
as: fill B | poly W 1 0 .12 .5 1 1 | poly R 1 .12 .3 .5 1 .88 | disc Y .72 .5 .1
at: h R W R
au: ensign N | star W .25 .76 .16 | star W .76 .3 .09 | star W .64 .55 .09 | star W .86 .5 .09 | star W .76 .82 .09
aw: fill L | rect Y 0 .62 1 .06 | rect Y 0 .74 1 .06 | star R .18 .25 .14
ax: nordic B Y R
az: h L R G | crescent W .48 .5 .15 | star W .58 .5 .06
ba: fill B | poly Y .28 0 .78 0 .78 1 | star W .2 .12 .06 | star W .34 .4 .06 | star W .48 .68 .06 | star W .62 .95 .06
bb: v B Y B | line K .5 .3 .5 .72 .06
bd: fill G | disc R .45 .5 .3
be: v K Y R
bf: h R G | star Y .5 .5 .2
bg: h W G R
bh: fill R | poly W 0 0 .3 0 .4 .1 .3 .2 .4 .3 .3 .4 .4 .5 .3 .6 .4 .7 .3 .8 .4 .9 .3 1 0 1
bi: fill R | poly G 0 0 .5 .5 0 1 | poly G 1 0 .5 .5 1 1 | saltire W .12 | disc W .5 .5 .28 | star R .5 .5 .1
bj: h Y R | rect G 0 0 .4 1
bl: v B W R
bm: ensign R | disc W .75 .55 .2
bn: fill Y | poly W 0 .25 1 .55 1 .7 0 .4 | poly K 0 .4 1 .7 1 .85 0 .55 | disc R .5 .5 .18
bo: h R Y G
bq: fill W | poly Y 0 0 .55 0 0 .8 | poly B 1 1 .45 1 1 .2 | star R .35 .4 .12
br: fill G | poly Y .5 .1 .92 .5 .5 .9 .08 .5 | disc B .5 .5 .22
bs: h L Y L | tri K .45
bt: poly Y 0 0 1 0 0 1 | poly O 1 0 1 1 0 1 | disc W .5 .5 .18
bv: nordic R W B
bw: fill L | rect W 0 .36 1 .28 | rect K 0 .41 1 .18
by: h R:2 G:1 | rect W 0 0 .1 1 | rect R .03 0 .04 1
bz: fill B | rect R 0 0 1 .1 | rect R 0 .9 1 .1 | disc W .5 .5 .3 | ring G .5 .5 .26
ca: v R:1 W:2 R:1 | leaf R .5 .5 .3
cc: fill G | disc Y .25 .35 .18 | star Y .78 .3 .08 | star Y .7 .55 .08 | star Y .86 .55 .08 | star Y .78 .8 .08
cd: fill L | poly Y 0 .85 .85 0 1 0 1 .15 .15 1 0 1 | poly R 0 .95 .95 0 1 .05 .05 1 | star Y .18 .25 .14
cf: h B W G Y | rect R .43 0 .14 1 | star Y .15 .13 .09
cg: poly G 0 0 .8 0 0 1 | poly Y .8 0 1 0 .2 1 0 1 | poly R 1 0 1 1 .2 1
ch: fill R | cross W .2 .6
ci: v O W G
ck: ensign B | ring W .75 .55 .25
cl: h W R | rect B 0 0 .34 .5 | star W .17 .25 .13
cm: v G R Y | star Y .5 .5 .15
cn: fill R | star Y .17 .27 .17 | star Y .33 .1 .05 | star Y .4 .2 .05 | star Y .4 .35 .05 | star Y .33 .45 .05
co: h Y:2 B:1 R:1
cr: h B:1 W:1 R:2 W:1 B:1
cu: stripes B W 5 | tri R .45 | star W .15 .5 .13
cv: fill B | rect W 0 .5 1 .2 | rect R 0 .56 1 .08 | ring Y .38 .62 .24
cw: fill B | rect Y 0 .62 1 .12 | star W .15 .18 .08 | star W .28 .34 .1
cx: poly B 0 0 1 1 0 1 | poly G 0 0 1 0 1 1 | disc Y .5 .5 .2 | star W .18 .6 .06 | star W .3 .8 .06
cy: fill W | disc O .5 .45 .18 | line G .38 .75 .62 .75 .05
cz: h W R | tri B .5
de: h K R Y
dj: h L G | tri W .45 | star R .16 .5 .1
dk: nordic R W
dm: fill G | cross Y .08 | cross K .04 | disc R .5 .5 .26 | star G .5 .5 .1
do: fill W | rect B 0 0 .44 .42 | rect R .56 0 .44 .42 | rect R 0 .58 .44 .42 | rect B .56 .58 .44 .42
dz: v G W | crescent R .5 .5 .26 | star R .58 .5 .09
ec: h Y:2 B:1 R:1 | disc G .5 .45 .14
ee: h B K W
eg: h R W K | disc Y .5 .5 .1
eh: h K W G | tri R .35 | crescent R .55 .5 .14
er: h G B | poly R 0 0 1 .5 0 1 | ring Y .24 .5 .18
es: h R:1 Y:2 R:1 | rect R .25 .4 .07 .2
et: h G Y R | disc B .5 .5 .22 | star Y .5 .5 .14
fi: nordic W B
fj: ensign L | rect W .62 .3 .22 .42 | rect R .62 .3 .22 .1
fk: ensign B | disc W .75 .55 .2
fm: fill L | star W .5 .25 .09 | star W .32 .5 .09 | star W .68 .5 .09 | star W .5 .75 .09
fo: nordic W B R
fr: v B W R
ga: h G Y B
gb: uk 0 0 1 1
gd: fill R | poly Y .1 .14 .9 .14 .5 .5 | poly Y .1 .86 .9 .86 .5 .5 | poly G .1 .14 .5 .5 .1 .86 | poly G .9 .14 .5 .5 .9 .86 | disc R .5 .5 .12
ge: fill W | cross R .16 | cross-small R
gf: v B W R
gg: fill W | cross R .18 | cross Y .07
gh: h R Y G | star K .5 .5 .18
gi: h W:2 R:1 | rect R .4 .3 .2 .3
gl: h W R | greenland
gm: h R:6 W:1 B:4 W:1 G:6
gn: v R Y G
gp: v B W R
gq: h G W R | tri B .25 | disc S .5 .5 .1
gr: stripes B W 9 | rect B 0 0 .38 .56 | rect W 0 .22 .38 .11 | rect W .15 0 .08 .56
gs: ensign B | disc W .75 .55 .2
gt: v L W L | disc G .5 .5 .14
gu: fill R | rect N .05 .08 .9 .84 | diamond L .5 .5 .3
gw: h Y G | rect R 0 0 .36 1 | star K .18 .5 .14
gy: fill G | poly W 0 0 1 .5 0 1 | poly Y 0 .04 .93 .5 0 .96 | poly K 0 0 .52 .5 0 1 | poly R 0 .05 .47 .5 0 .95
hk: fill R | star W .5 .5 .28
hm: ensign N | star W .25 .76 .16 | star W .76 .3 .09 | star W .64 .55 .09 | star W .86 .5 .09 | star W .76 .82 .09
hn: h B W B | star B .5 .5 .08 | star B .36 .42 .06 | star B .64 .42 .06 | star B .36 .58 .06 | star B .64 .58 .06
hr: h R W B | rect R .4 .25 .2 .35 | rect W .44 .3 .05 .08 | rect W .51 .38 .05 .08 | rect W .44 .46 .05 .08
ht: h B R | rect W .38 .3 .24 .4 | disc G .5 .5 .1
hu: h R W G
id: h R W
ie: v G W O
il: fill W | rect B 0 .1 1 .12 | rect B 0 .78 1 .12 | david B .5 .5 .24
im: fill R | ring W .5 .5 .2 | disc Y .5 .5 .06
in: h O W G | ring N .5 .5 .12 | disc N .5 .5 .03
io: stripes W B 9 | uk 0 0 .5 .5
iq: h R W K | rect G .3 .45 .4 .1
ir: h G W R | disc R .5 .5 .12
is: nordic B W R
it: v G W R
je: fill W | saltire R .1 | rect R .42 .08 .16 .2
jm: fill G | poly K 0 .08 .42 .5 0 .92 | poly K 1 .08 .58 .5 1 .92 | saltire Y .14
jo: h K W G | tri R .5 | star W .18 .5 .1
jp: fill W | disc R .5 .5 .3
ke: fill W | rect K 0 0 1 .3 | rect R 0 .36 1 .28 | rect G 0 .7 1 .3 | diamond W .5 .5 .36 | diamond R .5 .5 .28
kg: fill R | disc Y .5 .5 .28 | disc R .5 .5 .15 | ring Y .5 .5 .1
kh: h B:1 R:2 B:1 | rect W .38 .38 .24 .24
ki: h R R W B | disc Y .5 .3 .14 | rect W 0 .7 1 .08 | rect W 0 .86 1 .06
km: h Y W R B | tri G .5 | crescent W .16 .5 .18
kn: poly G 0 0 .75 0 0 1 | poly R 1 0 1 1 .25 1 | poly Y .75 0 1 0 .25 1 0 1 | poly K .85 0 1 0 1 .05 .15 1 0 1 0 .95 | star W .38 .62 .07 | star W .62 .38 .07
kp: h B:3 W:1 R:12 W:1 B:3 | disc W .33 .5 .22 | star R .33 .5 .2
kr: fill W | taeguk .5 .5 .26 | trigram .2 .22 | trigram .8 .22 | trigram .2 .78 | trigram .8 .78
kw: h G W R | poly K 0 0 .25 .33 .25 .67 0 1
ky: ensign B | disc W .75 .55 .2
kz: fill L | disc Y .5 .45 .2 | rect Y .06 .1 .06 .8
la: h R:1 B:2 R:1 | disc W .5 .5 .2
lb: h R:1 W:2 R:1 | poly G .5 .28 .64 .68 .36 .68
lc: fill L | poly W .5 .08 .78 .92 .22 .92 | poly K .5 .18 .72 .92 .28 .92 | poly Y .5 .5 .78 .92 .22 .92
li: h B R | disc Y .25 .28 .1
lk: fill Y | rect G .05 .08 .12 .84 | rect O .17 .08 .12 .84 | rect M .34 .08 .61 .84 | disc Y .64 .5 .2
lr: stripes R W 11 | rect B 0 0 .4 .45 | star W .2 .22 .15
ls: h B W G | poly K .5 .35 .58 .62 .42 .62
lt: h Y G R
lu: h R W L
lv: h M:2 W:1 M:2
ly: h R:1 K:2 G:1 | crescent W .48 .5 .16 | star W .57 .5 .06
ma: fill R | pentagram G .5 .5 .3
mc: h R W
md: v B Y R | rect O .44 .35 .12 .3
me: fill Y | rect R .05 .08 .9 .84 | disc Y .5 .5 .2
mf: v B W R
mg: h R G | rect W 0 0 .34 1
mh: fill B | poly O 0 1 1 0 1 .1 | poly W 0 .92 1 0 0 .82 | star W .22 .25 .14
mk: fill R | rays Y .5 .5 | disc Y .5 .5 .18 | disc R .5 .5 .14 | disc Y .5 .5 .1
ml: v G Y R
mm: h Y G R | star W .5 .52 .34
mn: v R B R | rect Y .13 .25 .08 .5
mo: fill G | disc W .5 .58 .16 | star Y .5 .22 .09 | star Y .32 .3 .06 | star Y .68 .3 .06
mp: fill B | disc W .5 .5 .22 | star W .5 .5 .18 | ring S .5 .5 .3
mq: v B W R
mr: fill G | rect R 0 0 1 .12 | rect R 0 .88 1 .12 | crescent-down Y .5 .55 .25 | star Y .5 .36 .08
ms: ensign B | disc W .75 .55 .2
mt: v W R | rect S .08 .08 .14 .2
mu: h R B Y G
mv: fill R | rect G .22 .2 .56 .6 | crescent W .5 .5 .18
mw: h K R G | disc R .5 .15 .12
mx: v G W R | disc O .5 .5 .12
my: stripes R W 14 | rect N 0 0 .5 .57 | crescent Y .2 .28 .18 | star Y .36 .28 .09
mz: h G W K W Y | tri R .4 | star Y .14 .5 .12
na: fill B | poly G 1 0 1 1 0 1 | poly W .2 1 0 1 0 .85 .85 0 1 0 1 .15 | poly R .3 1 0 1 0 .95 .95 0 1 0 1 .05 | star Y .2 .25 .12
nc: h B R G | disc Y .38 .5 .3 | ring K .38 .5 .3 | rect K .36 .28 .04 .44
ne: h O W G | disc O .5 .5 .12
nf: v G:1 W:1 G:1 | poly G .5 .2 .62 .75 .38 .75
ng: v G W G
ni: h B W B | ring L .5 .5 .12
nl: h R W B
no: nordic R W B
np: nepal
nr: fill N | rect Y 0 .46 1 .08 | star W .3 .72 .12
nu: fill Y | uk 0 0 .5 .5
nz: ensign N | star R .76 .25 .09 | star R .64 .5 .09 | star R .86 .45 .09 | star R .76 .78 .1
om: h W R G | rect R 0 0 .28 1
pa: fill W | rect R .5 0 .5 .5 | rect B 0 .5 .5 .5 | star B .25 .25 .13 | star R .75 .75 .13
pe: v R W R
pf: h R:1 W:2 R:1 | disc Y .5 .5 .14
pg: poly R 0 0 1 0 1 1 | poly K 0 0 1 1 0 1 | star W .22 .65 .07 | star W .35 .82 .06 | disc Y .68 .32 .12
ph: h B R | tri W .45 | disc Y .16 .5 .1
pk: fill G | rect W 0 0 .25 1 | crescent W .6 .5 .24 | star W .7 .4 .08
pl: h W R
pm: fill B | poly Y .2 .45 .75 .45 .62 .75 .3 .75 | rect W .45 .15 .04 .3 | rect W .9 0 .1 .33 | rect Y .9 .33 .1 .34 | rect G .9 .67 .1 .33
pn: ensign B | disc W .75 .55 .2
pr: stripes R W 5 | tri B .45 | star W .15 .5 .14
ps: h K W G | tri R .35
pt: v G:2 R:3 | disc Y .4 .5 .2 | disc R .4 .5 .12
pw: fill L | disc Y .42 .5 .3
py: h R W B | ring S .5 .5 .12
qa: fill M | poly W 0 0 .3 0 .38 .055 .3 .11 .38 .166 .3 .222 .38 .277 .3 .333 .38 .388 .3 .444 .38 .5 .3 .555 .38 .611 .3 .666 .38 .722 .3 .777 .38 .833 .3 .888 .38 .944 .3 1 0 1
re: v B W R
ro: v B Y R
rs: h R B W | rect R .25 .2 .14 .45 | rect W .29 .28 .06 .2
ru: h W B R
rw: h L:2 Y:1 G:1 | disc Y .8 .25 .12
sa: fill G | rect W .25 .3 .5 .14 | line W .25 .64 .75 .64 .05
sb: fill B | poly G 1 0 1 1 0 1 | poly Y 0 .94 .94 0 1 0 1 .06 .06 1 0 1 | star W .15 .2 .06 | star W .3 .2 .06 | star W .22 .35 .06
sc: poly B 0 1 0 0 .34 0 | poly Y 0 1 .34 0 .67 0 | poly R 0 1 .67 0 1 0 1 .33 | poly W 0 1 1 .33 1 .67 | poly G 0 1 1 .67 1 1
sd: h R W K | tri G .35
se: nordic B Y
sg: h R W | crescent W .2 .25 .16 | star W .32 .15 .05 | star W .38 .3 .05 | star W .26 .38 .05
sh: ensign B | disc W .75 .55 .2
si: h W B R | rect B .22 .16 .16 .34 | rect W .26 .2 .08 .08
sj: nordic R W B
sk: h W B R | rect R .24 .2 .18 .6 | cross-at W .33 .45 .04
sl: h G W B
sm: h W L | disc Y .5 .5 .12
sn: v G Y R | star G .5 .5 .15
so: fill L | star W .5 .5 .3
sr: h G:2 W:1 R:4 W:1 G:2 | star Y .5 .5 .18
ss: h K W R W G | rect K 0 0 1 .3 | rect R 0 .36 1 .28 | rect G 0 .7 1 .3 | tri B .4 | star Y .14 .5 .1
st: h G:2 Y:3 G:2 | tri R .3 | star K .5 .5 .1 | star K .72 .5 .1
sv: h B W B | ring G .5 .5 .12
sx: h R B | tri W .45 | disc Y .16 .5 .1
sy: h R W K | star G .38 .5 .1 | star G .62 .5 .1
sz: h B:3 Y:1 R:6 Y:1 B:3 | disc W .5 .5 .14 | disc K .56 .5 .07
tc: ensign B | disc Y .75 .55 .2
td: v B Y R
tf: fill N | fr 0 0 .4 .42 | star W .7 .7 .08
tg: stripes G Y 5 | rect R 0 0 .4 .6 | star W .2 .3 .17
th: h R:1 W:1 B:2 W:1 R:1
tj: h R:2 W:3 G:2 | disc Y .5 .5 .1
tk: fill B | poly Y .2 .8 .9 .6 .9 .7 | star W .2 .25 .07 | star W .35 .45 .07
tl: fill R | tri Y .5 | tri K .33 | star W .12 .5 .12
tm: fill G | rect M .16 0 .16 1 | crescent W .5 .3 .14
tn: fill R | disc W .5 .5 .32 | crescent R .5 .5 .22
to: fill R | rect W 0 0 .45 .5 | cross-at R .22 .25 .05
tr: fill R | crescent W .38 .5 .28 | star W .58 .5 .1
tt: fill R | poly W 0 0 .2 0 1 .9 1 1 .8 1 0 .1 | poly K .06 0 .16 0 1 .84 1 .96 .86 1 0 .16
tv: ensign L | star Y .7 .3 .07 | star Y .85 .5 .07 | star Y .65 .65 .07 | star Y .8 .85 .07
tw: fill R | rect B 0 0 .5 .5 | disc W .25 .25 .14
tz: poly G 0 0 1 0 0 1 | poly L 1 0 1 1 0 1 | poly Y 0 .85 .85 0 1 0 1 .15 .15 1 0 1 | poly K 0 .95 .95 0 1 .05 .05 1
ua: h B Y
ug: h K Y R K Y R | disc W .5 .5 .22
um: usa
us: usa
uy: stripes W B 9 | rect W 0 0 .38 .56 | disc Y .19 .28 .16
uz: h L W G | rect R 0 .32 1 .03 | rect R 0 .65 1 .03 | crescent W .15 .17 .12
va: v Y W | disc Y .75 .5 .12
vc: v B:1 Y:2 G:1 | diamond G .42 .5 .12 | diamond G .58 .5 .12
ve: h Y B R | ring W .5 .55 .2
vg: ensign B | disc G .75 .55 .2
vi: fill W | disc Y .5 .45 .22 | rect B .4 .4 .2 .2
vn: fill R | star Y .5 .5 .34
vu: h R G | poly K 0 0 .48 .5 0 1 | poly Y 0 .05 .4 .5 0 .95 | poly K 0 .12 .36 .5 0 .88 | disc Y .15 .5 .1
wf: v B W R
ws: fill R | rect B 0 0 .5 .5 | star W .25 .25 .1 | star W .15 .35 .06 | star W .35 .15 .06
ye: h R W K
yt: v B W R
za: southafrica
zm: fill G | rect R .6 .4 .13 .6 | rect K .73 .4 .13 .6 | rect O .86 .4 .14 .6 | disc O .8 .22 .1
zw: h G Y R K R Y G | tri W .45 | star R .16 .5 .12
none: fill S | rect W .06 .08 .88 .84 | rect S .12 .16 .76 .68
"""


MAPLE = [(0, -1), (.15, -.65), (.35, -.75), (.3, -.3), (.6, -.5), (.55, -.35), (.9, -.4), (.75, -.1), (.85, 0),
         (.45, .25), (.5, .4), (.08, .35), (.08, .8), (-.08, .8), (-.08, .35), (-.5, .4), (-.45, .25), (-.85, 0),
         (-.75, -.1), (-.9, -.4), (-.55, -.35), (-.6, -.5), (-.3, -.3), (-.35, -.75), (-.15, -.65)]


def codes():
    return [row.split(":", 1)[0].strip() for row in SPEC.strip().splitlines()]


def all_codes():
    """Every file stem: the codes in lower case, again in upper case, and "none"."""
    countries = [c for c in codes() if c != "none"]
    return countries + [c.upper() for c in countries] + ["none"]


def col(key):
    return COLOURS[key]


def P(x, y):
    return (x * W, y * H)


def stripes_h(ctx, spec):
    parts = [(p.split(":")[0], int(p.split(":")[1]) if ":" in p else 1) for p in spec]
    total = sum(weight for _, weight in parts)
    y = 0.0
    for key, weight in parts:
        rgb(ctx, col(key))
        ctx.rectangle(0, y * H, W, weight / total * H + 0.5)
        ctx.fill()
        y += weight / total


def stripes_v(ctx, spec):
    parts = [(p.split(":")[0], int(p.split(":")[1]) if ":" in p else 1) for p in spec]
    total = sum(weight for _, weight in parts)
    x = 0.0
    for key, weight in parts:
        rgb(ctx, col(key))
        ctx.rectangle(x * W, 0, weight / total * W + 0.5, H)
        ctx.fill()
        x += weight / total


def star_shape(ctx, cx, cy, r, colour, points=5, inner=0.42):
    pts = []
    for k in range(points * 2):
        a = -math.pi / 2 + k * math.pi / points
        rad = r if k % 2 == 0 else r * inner
        pts.append((cx + math.cos(a) * rad, cy + math.sin(a) * rad))
    poly(ctx, pts, colour)


def union(ctx, x, y, w, h):
    """The union flag squeezed into the rectangle (x, y, w, h), fractions of the flag."""
    ctx.save()
    ctx.rectangle(x * W, y * H, w * W, h * H)
    ctx.clip()
    ctx.translate(x * W, y * H)
    sx, sy = w * W, h * H
    rgb(ctx, col("N"))
    ctx.paint()
    t = min(sx, sy)
    line(ctx, [(0, 0), (sx, sy)], col("W"), t * 0.24, cap=cairo.LINE_CAP_BUTT)
    line(ctx, [(sx, 0), (0, sy)], col("W"), t * 0.24, cap=cairo.LINE_CAP_BUTT)
    line(ctx, [(0, 0), (sx, sy)], col("R"), t * 0.08, cap=cairo.LINE_CAP_BUTT)
    line(ctx, [(sx, 0), (0, sy)], col("R"), t * 0.08, cap=cairo.LINE_CAP_BUTT)
    rgb(ctx, col("W"))
    ctx.rectangle(sx / 2 - t * 0.17, 0, t * 0.34, sy)
    ctx.rectangle(0, sy / 2 - t * 0.17, sx, t * 0.34)
    ctx.fill()
    rgb(ctx, col("R"))
    ctx.rectangle(sx / 2 - t * 0.1, 0, t * 0.2, sy)
    ctx.rectangle(0, sy / 2 - t * 0.1, sx, t * 0.2)
    ctx.fill()
    ctx.restore()


def usa(ctx):
    for k in range(13):
        rgb(ctx, col("R") if k % 2 == 0 else col("W"))
        ctx.rectangle(0, k * H / 13, W, H / 13 + 0.3)
        ctx.fill()
    rgb(ctx, col("N"))
    ctx.rectangle(0, 0, W * 0.42, H * 7 / 13)
    ctx.fill()
    for j in range(4):
        for i in range(5):
            circle(ctx, 1.6 + i * 2.8 + (j % 2) * 1.4 * 0, 1.6 + j * 3.0, 0.7, col("W"))


def korea(ctx, cx, cy, r):
    ctx.save()
    ctx.translate(cx * W, cy * H)
    ctx.rotate(math.radians(33.7))
    rr = r * H
    circle(ctx, 0, 0, rr, col("B"))
    ctx.new_path()
    ctx.arc(0, 0, rr, math.pi, 2 * math.pi)
    rgb(ctx, col("R"))
    ctx.fill()
    circle(ctx, -rr / 2, 0, rr / 2, col("R"))
    circle(ctx, rr / 2, 0, rr / 2, col("B"))
    ctx.restore()


def trigram(ctx, cx, cy):
    x, y = cx * W, cy * H
    ang = math.atan2(y - H / 2, x - W / 2) + math.pi / 2
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(ang)
    rgb(ctx, col("K"))
    for k in range(3):
        ctx.rectangle(-2.6, -2.2 + k * 1.6, 5.2, 1.0)
    ctx.fill()
    ctx.restore()


def nepal(ctx):
    pts = [P(.05, 0), P(.62, .45), P(.28, .45), P(.66, 1), P(.05, 1)]
    poly(ctx, pts, col("B"))
    inner = [P(.1, .08), P(.5, .4), P(.18, .4), P(.56, .94), P(.1, .94)]
    poly(ctx, inner, col("R"))
    circle(ctx, .22 * W, .3 * H, 2.0, col("W"))
    circle(ctx, .22 * W, .72 * H, 2.4, col("W"))


def south_africa(ctx):
    poly(ctx, [P(0, 0), P(1, 0), P(1, .5), P(.45, .5)], col("R"))
    poly(ctx, [P(0, 1), P(1, 1), P(1, .5), P(.45, .5)], col("B"))
    for colour, w in (("W", .34), ("G", .2)):
        ctx.move_to(*P(0, 0))
        ctx.line_to(*P(.45, .5))
        ctx.line_to(*P(0, 1))
        ctx.move_to(*P(.45, .5))
        ctx.line_to(*P(1, .5))
        rgb(ctx, col(colour))
        ctx.set_line_width(w * H)
        ctx.stroke()
    poly(ctx, [P(0, .14), P(.3, .5), P(0, .86)], col("Y"))
    poly(ctx, [P(0, .22), P(.24, .5), P(0, .78)], col("K"))


def layer(ctx, op, args):
    f = [float(a) for a in args if a[0].isdigit() or a[0] == "."]
    c = col(args[0]) if args and args[0] in COLOURS else None
    if op == "fill":
        rgb(ctx, c)
        ctx.paint()
    elif op == "h":
        stripes_h(ctx, args)
    elif op == "v":
        stripes_v(ctx, args)
    elif op == "stripes":
        n = int(args[2])
        for k in range(n):
            rgb(ctx, col(args[k % 2]))
            ctx.rectangle(0, k * H / n, W, H / n + 0.3)
            ctx.fill()
    elif op == "nordic":
        rgb(ctx, c)
        ctx.paint()
        widths = (0.26, 0.12) if len(args) > 2 else (0.2,)
        for key, width in zip(args[1:], widths):
            rgb(ctx, col(key))
            ctx.rectangle(W * 0.36 - width * H / 2, 0, width * H, H)
            ctx.rectangle(0, H / 2 - width * H / 2, W, width * H)
            ctx.fill()
    elif op == "cross":
        width = f[0] * H
        length = f[1] if len(f) > 1 else 1.0
        rgb(ctx, c)
        ctx.rectangle(W / 2 - width / 2, H / 2 - length * H / 2, width, length * H)
        ctx.rectangle(W / 2 - length * H / 2 if length < 1 else 0, H / 2 - width / 2,
                      length * H if length < 1 else W, width)
        ctx.fill()
    elif op == "cross-at":
        x, y, width = f[0] * W, f[1] * H, f[2] * H
        rgb(ctx, c)
        ctx.rectangle(x - width / 2, y - H * 0.16, width, H * 0.32)
        ctx.rectangle(x - H * 0.12, y - width / 2, H * 0.24, width)
        ctx.fill()
    elif op == "cross-small":
        for x, y in ((.25, .25), (.75, .25), (.25, .75), (.75, .75)):
            layer(ctx, "cross-at", ["R", str(x), str(y), "0.07"])
    elif op == "saltire":
        line(ctx, [(0, 0), (W, H)], c, f[0] * H * 2, cap=cairo.LINE_CAP_BUTT)
        line(ctx, [(W, 0), (0, H)], c, f[0] * H * 2, cap=cairo.LINE_CAP_BUTT)
    elif op == "tri":
        poly(ctx, [(0, 0), (f[0] * W, H / 2), (0, H)], c)
    elif op == "rect":
        rgb(ctx, c)
        ctx.rectangle(f[0] * W, f[1] * H, f[2] * W, f[3] * H)
        ctx.fill()
    elif op == "poly":
        poly(ctx, [P(f[i], f[i + 1]) for i in range(0, len(f), 2)], c)
    elif op == "line":
        line(ctx, [P(f[0], f[1]), P(f[2], f[3])], c, f[4] * H)
    elif op == "disc":
        circle(ctx, f[0] * W, f[1] * H, f[2] * H, c)
    elif op == "ring":
        ctx.new_path()
        ctx.arc(f[0] * W, f[1] * H, f[2] * H, 0, 2 * math.pi)
        rgb(ctx, c)
        ctx.set_line_width(max(1.0, f[2] * H * 0.3))
        ctx.stroke()
    elif op == "star":
        star_shape(ctx, f[0] * W, f[1] * H, f[2] * H, c)
    elif op == "leaf":
        x, y, r = f[0] * W, f[1] * H, f[2] * H
        poly(ctx, [(x + px * r, y + py * r) for px, py in MAPLE], c)
    elif op == "pentagram":
        star_shape(ctx, f[0] * W, f[1] * H, f[2] * H, c, inner=0.6)
    elif op == "diamond":
        x, y, r = f[0] * W, f[1] * H, f[2] * H
        poly(ctx, [(x, y - r), (x + r * 0.8, y), (x, y + r), (x - r * 0.8, y)], c)
    elif op == "david":
        x, y, r = f[0] * W, f[1] * H, f[2] * H
        for a0 in (-math.pi / 2, math.pi / 2):
            ctx.new_path()
            for k in range(3):
                a = a0 + k * 2 * math.pi / 3
                ctx.line_to(x + math.cos(a) * r, y + math.sin(a) * r)
            ctx.close_path()
            rgb(ctx, c)
            ctx.set_line_width(1.3)
            ctx.stroke()
    elif op in ("crescent", "crescent-down"):
        x, y, r = f[0] * W, f[1] * H, f[2] * H
        ctx.push_group()
        circle(ctx, x, y, r, c)
        ctx.set_operator(cairo.OPERATOR_CLEAR)
        if op == "crescent":
            circle(ctx, x + r * 0.35, y, r * 0.8, c)
        else:
            circle(ctx, x, y - r * 0.35, r * 0.8, c)
        ctx.set_operator(cairo.OPERATOR_OVER)
        ctx.pop_group_to_source()
        ctx.paint()
    elif op == "rays":
        x, y = f[0] * W, f[1] * H
        for k in range(8):
            a = k * math.pi / 4
            line(ctx, [(x, y), (x + math.cos(a) * W, y + math.sin(a) * W)], c, 2.2, cap=cairo.LINE_CAP_BUTT)
    elif op == "uk":
        union(ctx, *f[:4])
    elif op == "ensign":
        rgb(ctx, c)
        ctx.paint()
        union(ctx, 0, 0, 0.5, 0.5)
    elif op == "fr":
        ctx.save()
        ctx.rectangle(f[0] * W, f[1] * H, f[2] * W, f[3] * H)
        ctx.clip()
        for k, key in enumerate("BWR"):
            rgb(ctx, col(key))
            ctx.rectangle((f[0] + k * f[2] / 3) * W, f[1] * H, f[2] / 3 * W + 0.3, f[3] * H)
            ctx.fill()
        ctx.restore()
    elif op == "greenland":
        ctx.save()
        ctx.rectangle(0, 0, W, H / 2)
        ctx.clip()
        circle(ctx, .36 * W, H / 2, .32 * H, col("R"))
        ctx.restore()
        ctx.save()
        ctx.rectangle(0, H / 2, W, H / 2)
        ctx.clip()
        circle(ctx, .36 * W, H / 2, .32 * H, col("W"))
        ctx.restore()
    elif op == "taeguk":
        korea(ctx, *f[:3])
    elif op == "trigram":
        trigram(ctx, float(args[0]), float(args[1]))
    elif op == "usa":
        usa(ctx)
    elif op == "nepal":
        nepal(ctx)
    elif op == "southafrica":
        south_africa(ctx)
    else:
        raise ValueError(f"unknown flag layer {op}")


def parse(code):
    for row in SPEC.strip().splitlines():
        key, body = row.split(":", 1)
        if key.strip() == code:
            return [part.split() for part in body.split("|")]
    raise KeyError(code)


@paints(*[f"flag/{c}.png" for c in all_codes()])
def national_flag(ctx, w, h, name):
    code = name[len("flag/"):-4].lower()
    ctx.save()
    rrect(ctx, 0, 0, W, H, 2.5)
    ctx.clip()
    for words in parse(code):
        layer(ctx, words[0], words[1:])
    ctx.restore()
    rrect(ctx, 0.5, 0.5, W - 1, H - 1, 2.2)
    rgb(ctx, (0, 0, 0), 0.25)
    ctx.set_line_width(1)
    ctx.stroke()
