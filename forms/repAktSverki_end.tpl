# The reconciliation act, last part: the totals, the closing balance, the closing
# paragraph and the two signature blocks.
template repAktSverki_end "Акт сверки"
datasets DSetRekvizity DSetClients Vars
lines DSetNone
page A4 portrait
margins left=10 right=10 top=10 bottom=10
default font=Arial size=10

band title height=75 grows
  default bold valign=middle frame=box
  cell 0 0 55.0 6.0
    "Итого за период: "
  cell 55.0 0 20.0 6.0 align=center shrink
    "[Vars."debsum"]"
  cell 75.0 0 20.0 6.0 align=center shrink
    "[Vars."kredsum"]"
  cell 95.0 0 95.0 6.0
  cell 0 6.0 190.0 6.0 regular
    "Сальдо на [Vars."dt2"] : [Vars."sld2"]"
  default regular frame=none valign=top grow=fit
  cell 0 16.0 190.0 10.0
    "По данным [DSetRekvizity."NAMEORG"]"
    "На [Vars."dt2"]  задолженность в пользу [DSetClients."NAMEORG"] составляет: [Vars."sld2"]"
  cell 0 30.0 90.0 6.0 bold
    "От [DSetRekvizity."NAMEORG"]"
  cell 100.0 30.0 90.0 6.0 bold
    "От [DSetClients."NAMEORG"]"
  default grow=fixed valign=bottom
  cell 0 44.0 40.0 5.0 frame=bottom
  cell 40.0 44.0 4.0 5.0 align=center
    "/"
  cell 44.0 44.0 46.0 5.0 frame=bottom
  cell 100.0 44.0 40.0 5.0 frame=bottom
  cell 140.0 44.0 4.0 5.0 align=center
    "/"
  cell 144.0 44.0 46.0 5.0 frame=bottom
  default size=7 italic align=center valign=top
  cell 0 49.0 40.0 4.0
    "подпись"
  cell 44.0 49.0 46.0 4.0
    "расшифровка подписи"
  cell 100.0 49.0 40.0 4.0
    "подпись"
  cell 144.0 49.0 46.0 4.0
    "расшифровка подписи"
  default size=10 regular bold align=left
  cell 0 56.0 20.0 6.0
    "М.П."
  cell 100.0 56.0 20.0 6.0
    "М.П."
