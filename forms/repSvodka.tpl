# The overview of a year: the four charts on one landscape page, each under its title; a
# chart without figures is a box that reads НЕТ ДАННЫХ.
template repSvodka "Сводка"
datasets DSetRekvizity Vars
lines DSetNone
page A4 landscape
margins left=10 right=10 top=8 bottom=8
default font=Arial size=9

band title height=190
  cell 0 0 277 7 size=14 bold align=center
    "Сводка за [Vars."YEAR"] год"
  cell 0 7 277 5 align=center
    "[DSetRekvizity."NAMEORG"]"
  default bold align=center valign=middle
  cell 0 14 137 5
    "[Vars."T0"]"
  cell 140 14 137 5
    "[Vars."T1"]"
  cell 0 102 137 5
    "[Vars."T2"]"
  cell 140 102 137 5
    "[Vars."T3"]"
  default regular size=12 frame=box
  cell 0 19 137 83
    "[Vars."E0"]"
  cell 140 19 137 83
    "[Vars."E1"]"
  cell 0 107 137 83
    "[Vars."E2"]"
  cell 140 107 137 83
    "[Vars."E3"]"
  picture 1 20 135 81
    "[Vars."P0"]"
  picture 141 20 135 81
    "[Vars."P1"]"
  picture 1 108 135 81
    "[Vars."P2"]"
  picture 141 108 135 81
    "[Vars."P3"]"
