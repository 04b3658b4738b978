template repDov "Доверенность"
datasets DSetRekvizity DSetDocs DSetDetail
page A4 portrait
margins left=0 right=0 top=5 bottom=5
default font=Arial size=10

# a document of more than one page numbers its pages
band pagefooter height=5 several-pages
  cell 20.0 1.0 60.0 4.0 size=8
    "Лист [Page] из [TotalPages]"

# Each line with a caption grows with its text and pushes the lines under it down.
band title height=109 grows
  cell 140.0 0.0 60.0 20.0 size=7 align=right valign=middle
    "Приложение 6"
    "к приказу Министра финансов"
    "Республики Казахстан"
    "от 20 декабря 2012 года № 562"
    ""
    "Форма Д-1"
  cell 20.0 20.0 132.0 5.0 align=center valign=bottom
    "Организация (индивидуальный предприниматель):"
  cell 20.0 25.0 132.0 5.0 bold align=center valign=bottom frame=bottom grow=fit
    "[DSetRekvizity."NAMEORG"]"
  cell 152.0 25.0 18.0 5.0 align=center valign=middle
    "ИИН/БИН"
  cell 170.0 25.0 30.0 5.0 bold align=center valign=middle frame=box
    "[DSetRekvizity."BINIIN"]"
  cell 20.0 32.0 180.0 5.0
    "Доверенность действительна по [DSetDocs."DEISTVDO"]"
  default frame=bottom grow=fit
  cell 20.0 37.5 180.0 5.0
    "[DSetRekvizity."NAMEORG"], [DSetRekvizity."BINIIN"], [DSetRekvizity."ADRES"]"
  cell 20.0 46.0 180.0 5.0
    "[DSetRekvizity."NAMEORG"], [DSetRekvizity."BINIIN"], [DSetRekvizity."ADRES"]"
  cell 20.0 54.5 180.0 5.0
    "Счет № [DSetRekvizity."IIK"] в [DSetRekvizity."BANK"], БИК [DSetRekvizity."BIK"]"
  cell 20.0 73.0 180.0 5.0
    "Выдана [DSetDocs."KOMU"]"
  cell 20.0 81.5 180.0 5.0
    "Удостоверение личности (паспорт): [DSetDocs."PASPVYD"]"
  cell 20.0 90.0 180.0 5.0
    "На получение от [DSetDocs."NAMEORG"]"
  cell 20.0 98.5 180.0 5.0
    "активов по [DSetDocs."OSNOVANIE"]"
  default frame=none grow=fixed size=7 italic align=center
  cell 20.0 42.5 180.0 3.0
    "наименование получателя, ИНН/БИН и его адрес"
  cell 20.0 51.0 180.0 3.0
    "наименование плательщика ИНН/БИН и его адрес"
  cell 20.0 59.5 180.0 3.0
    "наименование банка"
  cell 20.0 78.0 180.0 3.0
    "должность, фамилия, имя, отчество"
  cell 20.0 86.5 180.0 3.0
    "кем выдано удостоверение (паспорт), дата"
  cell 20.0 95.0 180.0 3.0
    "наименование поставщика"
  cell 20.0 103.5 180.0 3.0
    "наименование, номер и дата документа"
  default regular size=10 align=center bold
  cell 20.0 63.5 180.0 5.0 size=11
    "ДОВЕРЕННОСТЬ № [DSetDocs."NUMDOV"]"
  cell 20.0 68.5 180.0 4.0 size=9
    "Дата выдачи [DSetDocs."DATADOV"]"

band header height=14 repeated
  default size=9 bold frame=box align=center valign=middle
  # the narrow first column takes its caption in a smaller size, on two lines
  cell 20.0 2.0 16.0 8.0 size=7
    "Номер по порядку"
  cell 36.0 2.0 86.0 8.0
    "Наименование активов"
  cell 122.0 2.0 21.0 8.0
    "Единица измерения"
  cell 143.0 2.0 57.0 8.0
    "Количество (прописью)"
  default size=8 regular
  cell 20.0 10.0 16.0 4.0
    "1"
  cell 36.0 10.0 86.0 4.0
    "2"
  cell 122.0 10.0 21.0 4.0
    "3"
  cell 143.0 10.0 57.0 4.0
    "4"

band line height=5 grows
  default frame=box align=center valign=middle grow=row
  cell 20.0 0 16.0 5.0
    "[DSetDetail."NUM"]"
  cell 36.0 0 86.0 5.0 align=left format=text
    "[DSetDetail."NAME"]"
  cell 122.0 0 21.0 5.0 format=text
    "[DSetDetail."EDIZM"]"
  cell 143.0 0 57.0 5.0
    "[DSetDetail."kolpropis"]"

# A long total in words grows its row.
band footer height=44 grows
  cell 122.0 0 21.0 5.0 align=center valign=middle frame=box grow=row
    "Итого"
  cell 143.0 0 57.0 5.0 align=center valign=middle frame=box grow=row
    "[DSetDocs."sumtovpropis"]"
  cell 20.0 8.0 74.0 5.0 valign=bottom
    "Подпись лица, получившего доверенность"
  cell 94.0 8.0 71.0 5.0 frame=bottom
  cell 20.0 14.0 40.0 5.0
    "удостоверяем:"
  cell 20.0 24.0 12.0 9.0 align=center valign=middle frame=box
    "М.П."
  cell 40.0 19.0 60.0 4.0 size=9
    "Руководитель организации"
  cell 40.0 23.0 40.0 4.0 frame=bottom
  cell 85.0 23.0 55.0 4.0 align=center frame=bottom shrink
    "[DSetRekvizity."RUK"]"
  cell 40.0 27.0 40.0 3.0 size=7 italic align=center
    "подпись"
  cell 85.0 27.0 55.0 3.0 size=7 italic align=center
    "расшифровка подписи"
  cell 40.0 31.0 60.0 4.0 size=9
    "Главный бухгалтер"
  cell 40.0 35.0 40.0 4.0 frame=bottom
  cell 85.0 35.0 55.0 4.0 align=center frame=bottom shrink
    "[DSetRekvizity."GLBUX"]"
  cell 40.0 39.0 40.0 3.0 size=7 italic align=center
    "подпись"
  cell 85.0 39.0 55.0 3.0 size=7 italic align=center
    "расшифровка подписи"
