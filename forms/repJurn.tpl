template repJurn "Карточка складского учета"
datasets DSetNomenkl DSetJurn
lines DSetJurn
page A4 landscape
margins left=0 right=0 top=10 bottom=10
default font=Arial size=10

band title height=22 grows
  cell 15.0 2.0 267.0 8.0 size=14 bold align=center
    "КАРТОЧКА СКЛАДСКОГО УЧЕТА"
  cell 15.0 13.0 70.0 6.0 size=11 bold
    "НАИМЕНОВАНИЕ МАТЕРИАЛА:"
  cell 85.0 13.0 197.0 6.0 size=11 grow=fit
    "[DSetNomenkl."NAME"]"

band header height=9 repeated
  default bold align=center valign=middle frame=box
  cell 15.0 2.0 12.0 7.0
    "№"
  cell 27.0 2.0 25.0 7.0
    "ДАТА"
  cell 52.0 2.0 115.0 7.0
    "ОТ КОГО ПОЛУЧЕНО/КОМУ ПОСТАВЛЕНО"
  cell 167.0 2.0 23.0 7.0
    "ПРИХОД"
  cell 190.0 2.0 23.0 7.0
    "РАСХОД"
  cell 213.0 2.0 35.0 7.0
    "СТОИМОСТЬ"
  cell 248.0 2.0 34.0 7.0
    "ОСТАТОК"

band line height=5 grows
  default valign=middle frame=box grow=row align=center
  cell 15.0 0 12.0 5.0
    "[Line#]"
  cell 27.0 0 25.0 5.0
    "[DSetJurn."DATA"]"
  cell 52.0 0 115.0 5.0 format=text
    "[DSetJurn."POST_POKU"]"
  cell 167.0 0 23.0 5.0 shrink
    "[DSetJurn."PRIXOD"]"
  cell 190.0 0 23.0 5.0 shrink
    "[DSetJurn."RASXOD"]"
  cell 213.0 0 35.0 5.0 shrink
    "[DSetJurn."CENA"]"
  cell 248.0 0 34.0 5.0 shrink
    "[DSetJurn."OSTATOK"]"

band footer height=8
  cell 15.0 2.0 120.0 6.0 size=11 bold
    "Количество строк: [Line#]"

band pagefooter height=10
  cell 262.0 2.0 20.0 6.0 size=11 align=right
    "[Page]"
