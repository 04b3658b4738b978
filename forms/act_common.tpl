# The act of completed works (form Р-1), shared by its two page layouts. A layout sets
# the page orientation and the place of every block (boxes are "LEFT TOP WIDTH HEIGHT"):
#   orientation, refbox (the order references), footer (footer band height)
#   custlabel, custbox, custnote, bincaption, custbin       the customer block
#   contrlabel, contrbox, contrnote, contrbin               the contractor block
#   contractlabel, contractbox                             the contract line
#   numcap, datecap, numval, dateval, titlebox              number, date and title
#   c1x, c1w … c8x, c8w (left and width of each column), c68x, c68w (the group "Выполнено работ")
#   c1size, c4size: font sizes of the two captions that must fit the narrower portrait columns
#   zapasylabel, zapasyline, zapasynote, prilozh, sdal, prinyal, datesign, datesignline,
#   mpleft, mpright, notes: the footer blocks
#   ratelines: the box under the totals for the VAT of each rate
# and adds the signature lines to the footer band after the include.
datasets DSetRekvizity DSetDocs DSetDetail
page A4 ${orientation}
margins left=0 right=0 top=5 bottom=5
default font=Arial size=10

# a document of more than one page numbers its pages
band pagefooter height=5 several-pages
  cell ${c1x} 1.0 60.0 4.0 size=8
    "Лист [Page] из [TotalPages]"

band title height=79 grows
  cell ${refbox} size=7 align=right valign=middle
    "Приложение"
    "к приказу Министра финансов"
    "Республики Казахстан"
    "от 27 октября 2014 года № 458"
    ""
    "Приложение 50"
    "к приказу Министра финансов"
    "Республики Казахстан"
    "от 20 декабря 2012 года № 562"
    ""
    "Форма Р-1"
  cell ${custlabel} valign=bottom
    "Заказчик:"
  cell ${custbox} bold align=center valign=bottom frame=bottom grow=fit
    "[DSetDocs."NAMEORG"], [DSetDocs."ADRES"], [DSetDocs."TEL"]"
  cell ${custnote} size=7 italic align=center
    "полное наименование, адрес, данные о средствах связи"
  cell ${bincaption} align=center
    "ИИН/БИН"
  cell ${custbin} bold align=center valign=middle frame=box
    "[DSetDocs."BINIIN"]"
  cell ${contrlabel} valign=bottom
    "Исполнитель:"
  cell ${contrbox} bold align=center valign=bottom frame=bottom grow=fit
    "[DSetRekvizity."NAMEORG"] , [DSetRekvizity."ADRES"], [DSetRekvizity."TEL"]"
  cell ${contrnote} size=7 italic align=center
    "полное наименование, адрес, данные о средствах связи"
  cell ${contrbin} bold align=center valign=middle frame=box
    "[DSetRekvizity."BINIIN"]"
  cell ${contractlabel} valign=bottom
    "Договор (контракт)"
  cell ${contractbox} valign=bottom frame=bottom grow=fit
    "[DSetDocs."OSNOVANIE"]"
  cell ${numcap} size=8 align=center valign=middle frame=box
    "Номер документа"
  cell ${datecap} size=8 align=center valign=middle frame=box
    "Дата составления"
  cell ${numval} size=8 bold align=center valign=middle frame=box
    "[DSetDocs."NUMACT"]"
  cell ${dateval} size=8 bold align=center valign=middle frame=box
    "[DSetDocs."DATAACT"]"
  cell ${titlebox} bold align=center valign=middle
    "АКТ ВЫПОЛНЕННЫХ РАБОТ (ОКАЗАННЫХ УСЛУГ)*"

band header height=20.0 repeated
  default size=8 frame=box align=center valign=middle
  cell ${c1x} 3.0 ${c1w} 13.0 size=${c1size}
    "Номер по порядку"
  cell ${c2x} 3.0 ${c2w} 13.0 size=6
    "Наименование работ (услуг) (в разрезе их подвидов в соответствии с технической спецификацией, заданием, графиком выполнения работ (услуг) при их наличии)"
  cell ${c3x} 3.0 ${c3w} 13.0 size=7
    "Дата выполнения работ (оказания услуг)**"
  cell ${c4x} 3.0 ${c4w} 13.0 size=${c4size}
    "Сведения об отчете о научных исследованиях, маркетинговых, консультационных и прочих услугах (дата, номер, количество страниц) (при их наличии)***"
  cell ${c5x} 3.0 ${c5w} 13.0
    "Единица измерения"
  cell ${c68x} 3.0 ${c68w} 5.0
    "Выполнено работ (оказано услуг)"
  cell ${c6x} 8.0 ${c6w} 8.0
    "Количество"
  cell ${c7x} 8.0 ${c7w} 8.0
    "Цена за единицу"
  cell ${c8x} 8.0 ${c8w} 8.0
    "Стоимость"
  cell ${c1x} 16.0 ${c1w} 4.0
    "1"
  cell ${c2x} 16.0 ${c2w} 4.0
    "2"
  cell ${c3x} 16.0 ${c3w} 4.0
    "3"
  cell ${c4x} 16.0 ${c4w} 4.0
    "4"
  cell ${c5x} 16.0 ${c5w} 4.0
    "5"
  cell ${c6x} 16.0 ${c6w} 4.0
    "6"
  cell ${c7x} 16.0 ${c7w} 4.0
    "7"
  cell ${c8x} 16.0 ${c8w} 4.0
    "8"

band line height=4.0 grows
  default size=8 frame=box align=center valign=middle grow=row
  cell ${c1x} 0 ${c1w} 4.0
    "[Line#]"
  cell ${c2x} 0 ${c2w} 4.0 align=left format=text
    "[DSetDetail."NAME"]"
  cell ${c3x} 0 ${c3w} 4.0
  cell ${c4x} 0 ${c4w} 4.0
  cell ${c5x} 0 ${c5w} 4.0 format=text
    "[DSetDetail."EDIZM"]"
  cell ${c6x} 0 ${c6w} 4.0 shrink
    "[DSetDetail."KOLVO"]"
  cell ${c7x} 0 ${c7w} 4.0 shrink
    "[DSetDetail."CENASHT"]"
  cell ${c8x} 0 ${c8w} 4.0 shrink
    "[DSetDetail."STREALIZ"]"

band footer height=${footer} grows
  default size=8 frame=box align=center valign=middle
  cell ${c5x} 0 ${c5w} 4.0
    "Итого"
  cell ${c6x} 0 ${c6w} 4.0 shrink
    "[SUM(<DSetDetail."KOLVO">,MasterData1)]"
  cell ${c7x} 0 ${c7w} 4.0
    "Х"
  cell ${c8x} 0 ${c8w} 4.0 shrink
    "[SUM(<DSetDetail."STREALIZ">,MasterData1)]"
  # the VAT of each rate when the lines hold several; empty otherwise
  cell ${ratelines} frame=none align=right valign=top grow=fit
    "[DSetDocs."ndsstroki"]"
  default frame=none align=left valign=bottom
  cell ${zapasylabel}
    "Сведения об использовании запасов, полученных от заказчика:"
  cell ${zapasyline} frame=bottom
  cell ${zapasynote} size=6 italic align=center valign=top
    "наименование, количество, стоимость"
  cell ${prilozh} valign=top
    "Приложение: Перечень документации, в том числе отчет(ы) о маркетинговых, научных исследованиях, консультационных и прочих услугах (обязательны при его (их) наличии) на _______________ страниц"
  cell ${sdal}
    "Сдал (Исполнитель)"
  cell ${prinyal}
    "Принял (Заказчик)"
  cell ${datesign}
    "Дата подписания(принятия) работ(услуг):"
  cell ${datesignline} frame=bottom
  cell ${mpleft} bold
    "М.П."
  cell ${mpright} bold
    "М.П."
  cell ${notes} size=7 valign=top
    "*Применяется для приемки-передачи выполненных работ (оказанных услуг), за исключением строительно-монтажных работ."
    "**Заполняется в случае, если даты выполненных работ (оказанных услуг) приходятся на различные периоды, а также в случае, если даты выполнения работ (оказания услуг) и даты подписания (принятия) работ (услуг) различны."
    "***Заполняется в случае наличия отчета о научных исследованиях, маркетинговых, консультационных и прочих услугах."
