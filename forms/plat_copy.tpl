# One copy of the payment order, tops from the copy's own top. ${posrednik} is the second
# empty line of the intermediary bank's cell ("""" for it, # to leave it out).
  default font=Arial size=8 regular align=left valign=top frame=box grow=fixed
  cell 15.0 8.5 97.0 8.5
    "Поступило в банк-получатель  "____"______________20___г."
    "Время приема: ______________________________________"
  cell 15.0 19.0 180.0 10.0 size=11 bold align=center frame=none
    "Платежное поручение № [DSetDocs."NUMPLAT"]"
    "[DSetDocs."DATAPLAT"]"
  default size=9
  cell 15.0 30.0 93.0 12.5 bold shrink
    "Отправитель денег: [DSetRekvizity."NAMEORG"]"
    "БИН(ИИН): [DSetRekvizity."BINIIN"]"
  cell 108.0 30.0 35.0 12.5 size=8 bold align=center shrink
    "ИИК"
    "[DSetRekvizity."IIK"]"
  cell 143.0 30.0 21.0 12.5 align=center shrink
    "КОд"
    "[DSetRekvizity."KBE"]"
  cell 164.0 30.0 31.0 56.5 size=10 align=center valign=middle format=%2.2f shrink
    "[DSetDocs."STREALIZSUM"]"
  cell 15.0 42.5 93.0 9.5 shrink
    "Банк-получатель: [DSetRekvizity."BANK"]"
  cell 108.0 42.5 56.0 9.5 bold align=center shrink
    "БИК"
    "[DSetRekvizity."BIK"]"
  cell 15.0 52.0 93.0 12.5 bold shrink
    "Бенефициар: [DSetDocs."NAMEORG"]"
    "БИН(ИИН): [DSetDocs."BINIIN"]"
  cell 108.0 52.0 35.0 12.5 size=8 bold align=center shrink
    "ИИК"
    "[DSetDocs."IIK"]"
  cell 143.0 52.0 21.0 12.5 align=center shrink
    "Кбе"
    "[DSetDocs."KBE"]"
  cell 15.0 64.5 93.0 9.5 shrink
    "Банк-бенефициара: [DSetDocs."BANK"]"
  cell 108.0 64.5 56.0 9.5 bold align=center shrink
    "БИК"
    "[DSetDocs."BIK"]"
  cell 15.0 74.0 93.0 12.5
    "Банк-посредник:"
    ""
    ${posrednik}
  cell 108.0 74.0 35.0 12.5 size=8 bold align=center shrink
    "ИИК"
  cell 143.0 74.0 21.0 12.5 size=8 align=center shrink
    "БИК"
  cell 15.0 86.5 180.0 8.0 valign=bottom shrink
    "Сумма прописью:  [DSetDocs."SUMPROPIS"]"
  cell 15.0 94.5 120.0 4.5
    "Дата получения товара (оказания услуг):"
  cell 15.0 99.0 120.0 22.5 shrink
    "Назначение платежа: [DSetDocs."NAZNPLAT"]"
    "[DSetDocs."SUMPROPIS"]"
    "[DSetDocs."ndsplat"]"
  cell 135.0 94.5 35.0 9.0 valign=middle
    "Код назначения платежа"
  cell 170.0 94.5 25.0 9.0 align=center valign=middle shrink
    "[DSetDocs."KNP"]"
  cell 135.0 103.5 35.0 9.0 valign=middle
    "Код бюдж. классификации"
  cell 170.0 103.5 25.0 9.0 align=center valign=middle shrink
    "[DSetDocs."KBK"]"
  cell 135.0 112.5 35.0 9.0 valign=middle
    "Дата валютирования"
  cell 170.0 112.5 25.0 9.0 align=center valign=middle
    "[DSetDocs."DATAVAL"]"
  cell 15.0 123.0 15.0 10.0 align=center valign=middle
    "М.П."
  default frame=none
  cell 32.0 123.5 100.0 4.5 size=8 shrink
    "Руководитель ([DSetRekvizity."RUK"]) ___________________"
  cell 32.0 129.0 100.0 4.5 size=8 shrink
    "Гл. бухгалтер ([DSetRekvizity."GLBUX"]) ___________________"
  # the bank's signature lines end over a caption that keeps clear of the cut line
  cell 135.0 122.0 60.0 15.5 size=8
    "Проведено банком получателем"
    "____  _____________________ г."
    "__________________________"
    "__________________________"
  cell 135.0 137.5 60.0 2.8 size=7 italic align=center
    "подписи"
  # the cut line under the copy
  cell 15.0 141.5 180.0 1.0 frame=top dotted
