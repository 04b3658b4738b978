# The invoice for payment, shared by its four variants. A variant sets:
#   money      number format of the price, the line sum and the "Итого" amount
#   numcaption text of the number column caption, numalign its alignment
#   footer     design height of the footer band
#   vatlabel / vatvalue   the VAT under the total: its label and amount (a line a rate), or "" and "Без НДС"
#   then it may add a picture to the footer band after the include.
datasets DSetRekvizity DSetDocs DSetDetail
page A4 portrait
margins left=0 right=0 top=10 bottom=10
default font=Arial size=10

# a document of more than one page numbers its pages
band pagefooter height=5 several-pages
  cell 13.0 1.0 60.0 4.0 size=8
    "Лист [Page] из [TotalPages]"

band title height=35.3 grows
  cell 13.0 3.3 185.0 6.0 bold
    "Образец платежного поручения"
  cell 13.0 9.3 98.0 10.0 bold frame=box grow=row row=1
    "Бенефициар: [DSetRekvizity."NAMEORG"]"
    "БИН(ИИН): [DSetRekvizity."BINIIN"]"
  cell 111.0 9.3 44.0 10.0 bold align=center frame=box grow=row row=1
    "ИИК"
    "[DSetRekvizity."IIK"]"
  cell 155.0 9.3 43.0 10.0 bold align=center frame=box grow=row row=1
    "Кбе"
    "[DSetRekvizity."KBE"]"
  cell 13.0 19.3 98.0 10.0 valign=middle frame=box grow=row row=2
    "Банк бенефициара: "
    "[DSetRekvizity."BANK"]"
  cell 111.0 19.3 44.0 10.0 align=center valign=middle frame=box grow=row row=2
    "БИК"
    "[DSetRekvizity."BIK"]"
  cell 155.0 19.3 43.0 10.0 align=center valign=middle frame=box grow=row row=2
    "Код назначения платежа"
    "[DSetDocs."KNP"]"

# the columns' captions start again every page the lines continue on
band header height=49.0 grows repeat-from=43.9
  cell 13.0 3.1 185.0 9.0 size=14 bold valign=middle frame=bottom
    "Счет на оплату № [DSetDocs."numprntsch"] от [DSetDocs."dataprntsch"]"
  cell 13.0 15.0 29.0 9.0
    "Поставщик (Исполнитель):"
  cell 42.0 15.0 156.0 9.0 bold grow=fit
    "[DSetRekvizity."NAMEORG"], БИН(ИИН): [DSetRekvizity."BINIIN"], [DSetRekvizity."ADRES"], [DSetRekvizity."TEL"]"
  cell 13.0 24.9 29.0 9.0
    "Покупатель (Заказчик):"
  cell 42.0 24.9 156.0 9.0 bold grow=fit
    "[DSetDocs."NAMEORG"], БИН(ИИН): [DSetDocs."BINIIN"], [DSetDocs."ADRES"], [DSetDocs."TEL"]"
  cell 13.0 35.4 29.0 5.0
    "Основание:"
  cell 42.0 35.4 156.0 5.0 bold grow=fit
    "[DSetDocs."OSNOVANIE"]"
  default bold valign=middle frame=box align=center
  cell 13.0 43.9 10.0 5.0 align=${numalign}
    "${numcaption}"
  cell 23.0 43.9 70.0 5.0
    "Наименование"
  cell 93.0 43.9 21.0 5.0
    "Кол-во"
  cell 114.0 43.9 15.0 5.0
    "Ед.изм."
  cell 129.0 43.9 29.0 5.0
    "Цена"
  cell 158.0 43.9 40.0 5.0
    "Сумма"

band line height=5.0 grows
  default valign=middle frame=box grow=row align=center
  cell 13.0 0 10.0 5.0
    "[DSetDetail."NUM"]"
  cell 23.0 0 70.0 5.0 align=left format=text
    "[DSetDetail."NAME"]"
  cell 93.0 0 21.0 5.0
    "[DSetDetail."KOLVO"]"
  cell 114.0 0 15.0 5.0 format=text
    "[DSetDetail."EDIZM"]"
  cell 129.0 0 29.0 5.0 format=${money}
    "[DSetDetail."CENASHT"]"
  cell 158.0 0 40.0 5.0 format=${money}
    "[DSetDetail."STREALIZ"]"

band footer height=${footer} grows
  cell 137.0 2.0 21.0 5.0 align=right
    "Итого:"
  cell 158.0 2.0 40.0 5.0 bold align=center format=${money}
    "[DSetDocs."STREALIZSUM"]"
  # one line of VAT, or a line a rate when the lines hold several rates
  cell 158.0 7.0 40.0 5.0 bold align=center grow=row
    "${vatvalue}"
  cell 118.0 7.0 40.0 5.0 align=right grow=row
    "${vatlabel}"
  # One phrase with its amount, so that a long count ("Всего наименований 1250,") never
  # parts "на сумму" from the amount; a longer line wraps and the band grows.
  cell 13.0 15.0 185.0 5.0 grow=fit
    "Всего наименований [DSetDocs."SUMTOV"], на сумму [DSetDocs."STREALIZSUM"] KZT"
  cell 13.0 21.0 185.0 11.0 bold frame=bottom
    "Всего к оплате: [DSetDocs."SUMPROPIS"]"
  cell 13.0 46.0 25.0 5.0
    "Исполнитель:"
  cell 39.0 46.0 54.0 5.0 frame=bottom
