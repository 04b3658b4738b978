template repKNP "Список КНП"
datasets DSetKNP
lines DSetKNP
page A4 portrait
default font=Arial size=11

band title height=24
  cell 56.0 11.0 109.0 13.0 size=14 bold align=center
    "Список КНП"
    "(кодов назначения платежей)"

band header height=10 repeated
  default bold align=center valign=middle frame=box
  cell 21.0 4.0 11.0 6.0
    "№"
  cell 32.0 4.0 35.0 6.0
    "КНП"
  cell 67.0 4.0 133.0 6.0
    "Наименование и описание"

band line height=5 grows
  default valign=middle frame=box grow=row
  cell 21.0 0 11.0 5.0 align=center
    "[Line]"
  cell 32.0 0 35.0 5.0 align=center
    "[DSetKNP."KNP"]"
  cell 67.0 0 133.0 5.0
    "[DSetKNP."NAME"]"

band footer height=8
  cell 21.0 2.0 95.0 6.0 bold
    "Количество строк: [Line#]"

band pagefooter height=15
  cell 189.0 0.0 13.0 6.0 align=right
    "[Page]"
