template repSchF "Счет-фактура"
datasets DSetRekvizity DSetDocs DSetDetail
page A4 portrait
margins left=0 right=0 top=10 bottom=10
default font=Arial size=8

# a document of more than one page numbers its pages
band pagefooter height=5 several-pages
  cell 15.0 1.0 60.0 4.0 size=8
    "Лист [Page] из [TotalPages]"

band title height=74.0 grows
  cell 45.0 1.6 41.0 6.0 size=12 bold align=right valign=middle
    "Счет-фактура №"
  cell 86.0 1.6 109.0 6.0 size=12 bold valign=middle
    "[DSetDocs."NUMSCHF"] от [DSetDocs."DATASCHF"]"
  # The requisite lines: a long one wraps and pushes the lines under it down.
  default frame=bottom grow=fit
  cell 15.0 12.1 183.0 3.6 bold
    "Поставщик: [DSetRekvizity."NAMEORG"]"
  cell 15.0 16.1 183.0 3.6
    "БИН (ИИН) и адрес места нахождения поставщика: [DSetRekvizity."BINIIN"], [<DSetRekvizity."ADRES">]"
  cell 15.0 19.9 183.0 3.6
    "Свидетельство о постановке на учет по НДС: [DSetRekvizity."RNN"]"
  cell 15.0 23.7 183.0 3.6
    "ИИК поставщика: [<DSetRekvizity."IIK">] [<DSetRekvizity."BANK">], БИК [DSetRekvizity."BIK"]"
  cell 15.0 27.7 183.0 3.6
    "Договор (контракт) на поставку товаров (работ, услуг): [DSetDocs."OSNOVANIE"]"
  cell 15.0 31.6 183.0 3.6
    "Условия оплаты по договору (контракту): [DSetDocs."USLOVOPLATY"]"
  cell 15.0 35.6 183.0 3.6
    "Пункт назначения поставляемых товаров (работ, услуг): [DSetDocs."PUNKTNAZN"]"
  cell 15.0 39.6 183.0 3.6
    "Поставка товаров (работ, услуг) осуществлена по доверенности: [DSetDocs."DVRSCHF"]"
  cell 15.0 43.6 183.0 3.6
    "Способ отправления: [DSetDocs."SPOSOBOTPR"]"
  cell 15.0 47.6 183.0 3.6
    "Товарно-транспортная накладная: [DSetDocs."NAKL"]"
  cell 15.0 51.6 183.0 3.6
    "Грузоотправитель: [DSetDocs."GRUZOT"]"
  cell 15.0 55.9 183.0 3.6
    "Грузополучатель: [DSetDocs."GRUZOPOL"]"
  cell 15.0 60.2 183.0 3.6 bold
    "Получатель: [DSetDocs."NAMEORG"]"
  cell 15.0 64.4 183.0 3.6
    "ИИН(БИН) и адрес места нахождения получателя: [DSetDocs."BINIIN"], [DSetDocs."ADRES"]"
  cell 15.0 68.7 183.0 3.6
    "ИИК получателя: [DSetDocs."IIK"] [DSetDocs."BANK"], БИК [DSetDocs."BIK"]"

band header height=17.0 repeated
  default frame=box align=center valign=middle grow=fixed
  cell 15.0 3.0 10.0 14.0
    "№ п/п"
  cell 25.0 3.0 41.0 14.0
    "Наименование товаров (работ, услуг)"
  cell 66.0 3.0 10.0 14.0
    "Ед. изм."
  cell 76.0 3.0 14.0 14.0
    "Кол-во (объем)"
  cell 90.0 3.0 15.0 14.0
    "Цена"
  cell 105.0 3.0 20.0 14.0
    "Стоимость "
    "товаров "
    "(работ, услуг)"
    " без НДС"
  cell 125.0 3.0 26.0 7.0
    "НДС"
  cell 125.0 10.0 13.0 7.0
    "Ставка"
  cell 138.0 10.0 13.0 7.0
    "Сумма"
  cell 151.0 3.0 22.0 14.0
    "Всего стоимость реализации"
  cell 173.0 3.0 25.0 7.0
    "Акциз"
  cell 173.0 10.0 12.0 7.0
    "Ставка"
  cell 185.0 10.0 13.0 7.0
    "Сумма"

band line height=4.5 grows
  default frame=box align=center valign=middle grow=row
  cell 15.0 0 10.0 4.5
    "[DSetDetail."NUM"]"
  cell 25.0 0 41.0 4.5 align=left format=text
    "[DSetDetail."NAME"]"
  cell 66.0 0 10.0 4.5 format=text
    "[DSetDetail."EDIZM"]"
  cell 76.0 0 14.0 4.5 shrink
    "[DSetDetail."KOLVO"]"
  cell 90.0 0 15.0 4.5 shrink
    "[DSetDetail."cenashtbeznds"]"
  cell 105.0 0 20.0 4.5 shrink
    "[DSetDetail."CENASUMBEZNDS"]"
  cell 125.0 0 13.0 4.5 format=text
    "[DSetDetail."beznds"]"
  cell 138.0 0 13.0 4.5 shrink
    "[DSetDetail."SUMNDS"]"
  cell 151.0 0 22.0 4.5 shrink
    "[DSetDetail."STREALIZ"]"
  cell 173.0 0 12.0 4.5 shrink
    "[DSetDetail."STAKCIZ"]"
  cell 185.0 0 13.0 4.5 shrink
    "[DSetDetail."SUMAKCIZ"]"

band footer height=71.0
  default frame=box valign=middle bold align=center
  cell 15.0 0 90.0 4.5 align=left
    "Всего по счету"
  cell 105.0 0 20.0 4.5 shrink
    "[DSetDocs."SUMBEZNDS"]"
  cell 125.0 0 13.0 4.5
  cell 138.0 0 13.0 4.5 shrink
    "[DSetDocs."VTNDS"]"
  cell 151.0 0 22.0 4.5 shrink
    "[DSetDocs."STREALIZSUM"]"
  cell 173.0 0 12.0 4.5
  cell 185.0 0 13.0 4.5
  default frame=none valign=top align=left
  cell 15.0 9.0 121.0 4.0
    "Руководитель организации [DSetRekvizity."RUK"]"
  cell 136.0 9.0 62.0 4.0
    "ВЫДАЛ (ответственное лицо поставщика)"
  cell 15.0 15.0 90.0 4.0 frame=bottom
  cell 136.0 15.0 62.0 4.0 frame=bottom
  cell 15.0 19.0 90.0 3.0 size=6 italic align=center
    "(Ф.И.О., подпись)"
  cell 136.0 19.0 62.0 3.0 size=6 italic align=center
    "должность"
  cell 109.0 19.0 21.0 9.0 frame=box align=center valign=middle
    "МП"
  # ends before the МП box, shrinking for a long name
  cell 15.0 24.0 93.0 4.0 shrink
    "Главный бухгалтер организации [DSetRekvizity."GLBUX"]"
  cell 15.0 30.0 90.0 4.0 frame=bottom
  cell 136.0 30.0 62.0 4.0 frame=bottom
  cell 15.0 34.0 90.0 3.0 size=6 italic align=center
    "(Ф.И.О., подпись)"
  cell 136.0 34.0 62.0 3.0 size=6 italic align=center
    "(Ф.И.О., подпись)"
