template repPrix "Приходный кассовый ордер"
datasets DSetRekvizity DSetDocs
page A4 portrait
margins left=0 right=0 top=0 bottom=0
default font=Arial size=10

# The order on the left, the receipt on the right, a double cut line between them.
band title height=130
  cell 15.0 0.0 126.0 20.0 bold align=center valign=bottom frame=bottom shrink
    "[DSetRekvizity."NAMEORG"]"
  cell 15.0 20.0 126.0 3.5 size=7 italic align=center
    "организация"
  cell 60.0 25.5 30.0 5.0 size=9 align=right valign=middle
    "ИИН(БИН):"
  cell 90.0 25.5 35.0 5.0 size=9 bold align=center valign=middle frame=box
    "[DSetRekvizity."BINIIN"]"
  cell 14.0 38.0 61.0 9.0 bold align=right valign=middle
    "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР"
  cell 77.0 38.0 33.0 4.0 size=8 align=center valign=middle frame=box
    "Номер документа"
  cell 110.0 38.0 31.0 4.0 size=8 align=center valign=middle frame=box
    "Дата составления"
  cell 77.0 42.0 33.0 5.0 bold align=center valign=middle frame=box
    "[DSetDocs."NUMPRIX"]"
  cell 110.0 42.0 31.0 5.0 bold align=center valign=middle frame=box
    "[DSetDocs."DATAPRIX"]"
  default bold align=center valign=middle frame=box
  cell 14.0 51.0 17.0 12.0
    "Дебет"
  cell 31.0 51.0 51.0 6.0
    "Кредит"
  cell 31.0 57.0 51.0 6.0
    "корреспондирующий счет"
  cell 82.0 51.0 32.0 12.0
    "Сумма"
  cell 114.0 51.0 27.0 12.0
    "Код целевого назначения"
  cell 14.0 63.0 17.0 6.0
  cell 31.0 63.0 51.0 6.0
  cell 82.0 63.0 32.0 6.0 regular shrink
    "[DSetDocs."STREALIZSUM"]"
  cell 114.0 63.0 13.0 6.0
  cell 127.0 63.0 14.0 6.0
  default regular align=left valign=top frame=none
  cell 14.0 71.0 127.0 9.0 shrink
    "Принято от:[DSetDocs."NAMEORG"]"
  cell 14.0 80.0 127.0 9.0 shrink
    "Основание: [DSetDocs."OSNOVANIE"]"
  cell 14.0 89.0 127.0 9.0 bold italic shrink
    "Сумма: [DSetDocs."STREALIZSUM"] ([DSetDocs."SUMPROPIS"]), В т.ч. НДС [DSetDocs."VTNDS"]"
  cell 14.0 101.0 36.0 5.0 valign=bottom
    "Главный бухгалтер"
  cell 50.0 101.0 35.0 5.0 frame=bottom
  cell 88.0 101.0 53.0 5.0 align=center valign=bottom frame=bottom shrink
    "[DSetRekvizity."GLBUX"]"
  cell 50.0 106.0 35.0 3.0 size=7 italic align=center
    "подпись"
  cell 88.0 106.0 53.0 3.0 size=7 italic align=center
    "расшифровка подписи"
  cell 14.0 112.0 36.0 5.0 valign=bottom
    "Получил кассир"
  cell 50.0 112.0 35.0 5.0 frame=bottom
  cell 88.0 112.0 53.0 5.0 frame=bottom
  cell 50.0 117.0 35.0 3.0 size=7 italic align=center
    "подпись"
  cell 88.0 117.0 53.0 3.0 size=7 italic align=center
    "расшифровка подписи"

  # the cut line
  cell 142.0 5.0 1.0 125.0 frame=right
  cell 143.0 5.0 1.0 125.0 frame=right

  cell 146.0 0.0 57.0 20.0 bold align=center valign=bottom frame=bottom shrink
    "[DSetRekvizity."NAMEORG"]"
  cell 146.0 20.0 57.0 3.5 size=7 italic align=center
    "организация"
  cell 146.0 27.0 20.0 5.0 size=9 align=right valign=middle
    "ИИН(БИН):"
  cell 166.0 27.0 37.0 5.0 size=9 bold align=center valign=middle frame=box
    "[DSetRekvizity."BINIIN"]"
  cell 146.0 37.0 59.0 19.1 bold align=center
    "КВИТАНЦИЯ"
    "к приходному кассовому ордеру"
    "№ [DSetDocs."NUMPRIX"]"
  cell 146.0 57.0 57.0 13.0 size=9 shrink
    "Принято от: [DSetDocs."NAMEORG"]"
  cell 146.0 70.0 57.0 13.0 size=9 shrink
    "Основание: [DSetDocs."OSNOVANIE"]"
  cell 146.0 83.0 57.0 15.0 size=9 bold italic shrink
    "Сумма: [DSetDocs."STREALIZSUM"] ([DSetDocs."SUMPROPIS"]), В т.ч. НДС [DSetDocs."VTNDS"]"
  cell 146.0 99.0 57.0 5.0 bold align=center
    "[DSetDocs."DATAPRIX"]"
  cell 146.0 105.0 20.0 5.0 bold
    "М.П."
  cell 146.0 111.0 25.0 5.0 valign=bottom
    "Гл. бухгалтер"
  cell 171.0 111.0 32.0 5.0 frame=bottom
  cell 171.0 116.0 32.0 3.0 size=7 italic align=center
    "подпись"
  cell 146.0 120.0 25.0 5.0 valign=bottom
    "Кассир"
  cell 171.0 120.0 32.0 5.0 frame=bottom
  cell 171.0 125.0 32.0 3.0 size=7 italic align=center
    "подпись"
