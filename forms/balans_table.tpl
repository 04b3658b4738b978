# The table of an income or expense list: ${ds} the dataset, ${datefield}, ${number} the
# text of the document number column, ${sumfield}. The header is repeated on each page.
band header height=8 repeated
  default bold align=center valign=middle frame=box
  cell 15.0 1.0 12.0 7.0
    "№"
  cell 27.0 1.0 25.0 7.0
    "Дата"
  cell 52.0 1.0 90.0 7.0
    "Плательщик"
  cell 142.0 1.0 40.0 7.0
    "№ документа"
  cell 182.0 1.0 35.0 7.0
    "Сумма"
  cell 217.0 1.0 65.0 7.0
    "Основание"

band line height=6 grows
  default valign=middle frame=box grow=row align=center
  cell 15.0 0 12.0 6.0
    "[Line#]"
  cell 27.0 0 25.0 6.0
    "[${ds}."${datefield}"]"
  cell 52.0 0 90.0 6.0 align=left format=text
    "[${ds}."NAMEORG"]"
  cell 142.0 0 40.0 6.0 format=text
    "${number}"
  cell 182.0 0 35.0 6.0 shrink
    "[${ds}."${sumfield}"]"
  cell 217.0 0 65.0 6.0 align=left format=text
    "[${ds}."OSNOVANIE"]"
