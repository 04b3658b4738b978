template repOrg "Список контрагентов"
datasets DSetOrg
lines DSetOrg
page A4 landscape
default font=Arial size=10

band title height=23
  cell 56 16 203 6 size=14 bold align=center
    "Список контрагентов"

band header height=13 repeated
  default bold align=center valign=middle frame=box
  cell 16 4 10 9
    "№"
  cell 26 4 64 9
    "Наименование"
  cell 90 4 9 9
    "Кбе"
  cell 99 4 28 9
    "БИН(ИИН)"
  cell 127 4 47 9
    "Адрес"
  cell 174 4 58 9
    "Банк(БИК) "
    "ИИК (№ расчетного счета)"
  cell 232 4 58 9
    "Контакты"

band line height=5 grows
  default valign=middle frame=box grow=row align=center
  cell 16 0 10 5
    "[Line]"
  cell 26 0 64 5 align=left
    "[DSetOrg."NAMEORG"]"
  cell 90 0 9 5
    "[DSetOrg."KBE"]"
  cell 99 0 28 5
    "[DSetOrg."BINIIN"]"
  cell 127 0 47 5
    "[DSetOrg."ADRES"]"
  cell 174 0 58 5
    "[DSetOrg."BANK"]([DSetOrg."BIK"]) [DSetOrg."IIK"]"
  cell 232 0 58 5
    "[DSetOrg."DIRECTOR"] [DSetOrg."TEL"] [DSetOrg."EMAIL"] [DSetOrg."WEB"]"

band footer height=8
  cell 16 2 95 6 size=11 bold
    "Количество строк: [Line#]"

band pagefooter height=15
  cell 277 1 13 6 size=11 align=right
    "[Page]"
