template repNomenkl "Список товаров и услуг"
datasets DSetNomenkl
lines DSetNomenkl
page A4 portrait
default font=Arial size=10

band title height=22
  cell 15.0 8.0 180.0 8.0 size=14 bold align=center
    "Список предостовляемых компанией товаров и услуг"

band header height=11 repeated
  default bold align=center valign=middle frame=box
  cell 15.0 4.0 12.0 7.0
    "№"
  cell 27.0 4.0 98.0 7.0
    "Наименование"
  cell 125.0 4.0 22.0 7.0
    "Ед. изм."
  cell 147.0 4.0 25.0 7.0
    "Стоимость"
  cell 172.0 4.0 23.0 7.0
    "Остаток"

band line height=5 grows
  default valign=middle frame=box grow=row align=center
  cell 15.0 0 12.0 5.0
    "[Line]"
  cell 27.0 0 98.0 5.0 align=left
    "[DSetNomenkl."NAME"]"
  cell 125.0 0 22.0 5.0
    "[DSetNomenkl."EDIZM"]"
  cell 147.0 0 25.0 5.0
    "[DSetNomenkl."CENA"]"
  cell 172.0 0 23.0 5.0
    "[DSetNomenkl."OSTATOK"]"

band footer height=8
  cell 15.0 2.0 95.0 6.0 size=11 bold
    "Количество строк: [Line#]"

band pagefooter height=15
  cell 182.0 1.0 13.0 6.0 size=11 align=right
    "[Page]"
