# The waybill for issuing stock (form 3-2), shared by its two page layouts. A layout sets
# the page orientation and the place of every block (boxes are "LEFT TOP WIDTH HEIGHT"):
#   orientation, refbox (the order references), footer (footer band height)
#   orglabel, orglabelalign, orgbox       the organisation label and name
#   bincaption, bin                       the ИИН/БИН caption and box
#   numcap, datecap, numval, dateval, titlebox    number, date and title
#   capsize, c3size: font sizes of the column captions (smaller in the narrow portrait columns)
#   t1x, t1w … t5x, t5w                   the five columns of the parties table
#   c1x, c1w … c9x, c9w, c56x, c56w       the columns of the line table
#   totlabel                              the "Итого" cell
#   ratelines                             the box under the totals for the VAT of each rate
#   kolwordslabel, kolwords, sumwordslabel, sumwordslabelalign, sumwords   amounts in words
# and adds the signatures to the footer band after the include.
datasets DSetRekvizity DSetDocs DSetDetail
page A4 ${orientation}
margins left=0 right=0 top=5 bottom=5
default font=Arial size=10

# a document of more than one page numbers its pages
band pagefooter height=5 several-pages
  cell ${c1x} 1.0 60.0 4.0 size=8
    "Лист [Page] из [TotalPages]"

band title height=65 grows
  cell ${refbox} size=7 align=right valign=middle
    "Приложение 26"
    "к приказу Министра финансов"
    "Республики Казахстан"
    "от 20 декабря 2012 года № 562"
    ""
    "Форма 3-2"
  cell ${orglabel} align=${orglabelalign} valign=bottom
    "Организация (индивидуальный предприниматель):"
  cell ${orgbox} bold align=center valign=bottom frame=bottom grow=fit
    "[DSetRekvizity."NAMEORG"]"
  cell ${bincaption} align=center valign=bottom
    "ИИН/БИН"
  cell ${bin} bold align=center valign=middle frame=box
    "[DSetRekvizity."BINIIN"]"
  cell ${numcap} size=8 align=center valign=middle frame=box
    "Номер документа"
  cell ${datecap} size=8 align=center valign=middle frame=box
    "Дата составления"
  cell ${numval} size=8 bold align=center valign=middle frame=box
    "[DSetDocs."NUMNAKL"]"
  cell ${dateval} size=8 bold align=center valign=middle frame=box
    "[DSetDocs."DATANAKL"]"
  cell ${titlebox} bold align=center valign=middle
    "НАКЛАДНАЯ НА ОТПУСК ЗАПАСОВ НА СТОРОНУ"
  default size=7 frame=box align=center valign=middle
  cell ${t1x} 44.0 ${t1w} 8.0
    "Организация (индивидуальный предприниматель) - отправитель"
  cell ${t2x} 44.0 ${t2w} 8.0
    "Организация (индивидуальный предприниматель) - получатель"
  cell ${t3x} 44.0 ${t3w} 8.0
    "Ответственный за поставку"
  cell ${t4x} 44.0 ${t4w} 8.0
    "Транспортная организация"
  cell ${t5x} 44.0 ${t5w} 8.0
    "Товарно-транспортная накладная"
    "(номер, дата)"
  default size=8 grow=row
  cell ${t1x} 52.0 ${t1w} 8.0
    "[DSetRekvizity."NAMEORG"]"
  cell ${t2x} 52.0 ${t2w} 8.0
    "[DSetDocs."NAMEORG"]"
  cell ${t3x} 52.0 ${t3w} 8.0 shrink
    "[DSetRekvizity."RUK"]"
  cell ${t4x} 52.0 ${t4w} 8.0
  cell ${t5x} 52.0 ${t5w} 8.0

band header height=18.0 repeated
  default size=${capsize} frame=box align=center valign=middle
  cell ${c1x} 3.0 ${c1w} 11.0
    "Номер по порядку"
  cell ${c2x} 3.0 ${c2w} 11.0
    "Наименование, характеристика"
  cell ${c3x} 3.0 ${c3w} 11.0 size=${c3size}
    "Номенклотурный номер"
  cell ${c4x} 3.0 ${c4w} 11.0
    "Единица измерения"
  cell ${c56x} 3.0 ${c56w} 6.0
    "Количество"
  cell ${c5x} 9.0 ${c5w} 5.0 size=6
    "подлежит отпуску"
  cell ${c6x} 9.0 ${c6w} 5.0
    "отпущено"
  cell ${c7x} 3.0 ${c7w} 11.0
    "Цена за единицу, в тенге"
  cell ${c8x} 3.0 ${c8w} 11.0
    "Сумма с НДС, в тенге"
  cell ${c9x} 3.0 ${c9w} 11.0
    "Сумма НДС, в тенге"
  default size=8
  cell ${c1x} 14.0 ${c1w} 4.0
    "1"
  cell ${c2x} 14.0 ${c2w} 4.0
    "2"
  cell ${c3x} 14.0 ${c3w} 4.0
    "3"
  cell ${c4x} 14.0 ${c4w} 4.0
    "4"
  cell ${c5x} 14.0 ${c5w} 4.0
    "5"
  cell ${c6x} 14.0 ${c6w} 4.0
    "6"
  cell ${c7x} 14.0 ${c7w} 4.0
    "7"
  cell ${c8x} 14.0 ${c8w} 4.0
    "8"
  cell ${c9x} 14.0 ${c9w} 4.0
    "9"

band line height=4.0 grows
  default size=8 frame=box align=right valign=middle grow=row
  cell ${c1x} 0 ${c1w} 4.0 align=center
    "[Line#]"
  cell ${c2x} 0 ${c2w} 4.0 align=left format=text
    "[DSetDetail."NAME"]"
  cell ${c3x} 0 ${c3w} 4.0
  cell ${c4x} 0 ${c4w} 4.0 align=center format=text
    "[DSetDetail."EDIZM"]"
  cell ${c5x} 0 ${c5w} 4.0 shrink
    "[DSetDetail."KOLVO"]"
  cell ${c6x} 0 ${c6w} 4.0 shrink
    "[DSetDetail."KOLVO"]"
  cell ${c7x} 0 ${c7w} 4.0 format=%2.2f shrink
    "[DSetDetail."CENASHT"]"
  cell ${c8x} 0 ${c8w} 4.0 format=%2.2f shrink
    "[DSetDetail."STREALIZ"]"
  cell ${c9x} 0 ${c9w} 4.0 format=%2.2f shrink
    "[DSetDetail."SUMNDS"]"

# The amount in words may run long: the band grows with it.
band footer height=${footer} grows
  default size=8 frame=box align=right valign=middle
  cell ${totlabel} frame=none
    "Итого"
  cell ${c5x} 0 ${c5w} 4.0 shrink
    "[SUM(<DSetDetail."KOLVO">,MasterData1)]"
  cell ${c6x} 0 ${c6w} 4.0 shrink
    "[SUM(<DSetDetail."KOLVO">,MasterData1)]"
  cell ${c7x} 0 ${c7w} 4.0 align=center
    "Х"
  cell ${c8x} 0 ${c8w} 4.0 format=%2.2f shrink
    "[SUM(<DSetDetail."STREALIZ">,MasterData1)]"
  cell ${c9x} 0 ${c9w} 4.0 format=%2.2f shrink
    "[SUM(<DSetDetail."SUMNDS">,MasterData1)]"
  # the VAT of each rate when the lines hold several; empty otherwise
  cell ${ratelines} frame=none align=right valign=top grow=fit
    "[DSetDocs."ndsstroki"]"
  default frame=none align=left valign=bottom
  cell ${kolwordslabel}
    "Всего отпущено количество запасов (прописью):"
  cell ${kolwords} align=center frame=bottom grow=fit
    "[DSetDocs."sumtovpropis"]"
  cell ${sumwordslabel} align=${sumwordslabelalign}
    "на сумму (прописью), в тенге:"
  cell ${sumwords} align=center frame=bottom grow=fit
    "[DSetDocs."SUMPROPIS"]"
