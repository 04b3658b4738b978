template repPredl "Коммерческое предложение"
datasets DSetRekvizity DSetDocs DSetDetail
page A4 portrait
margins left=0 right=0 top=7 bottom=10
default font=Arial size=10

band title height=64.3 grows
  picture 10.0 0.3 190.0 38.0
    "[DSetRekvizity."IMGPREDL"]"
  cell 20.0 39.9 170.0 7.0 size=15 bold underline align=center grow=fit
    "[DSetDocs."SPEC"]"
  cell 10.0 49.0 15.0 6.0 size=12 bold
    "КОМУ:"
  cell 25.0 49.0 132.0 6.0 size=12 grow=fit
    "[DSetDocs."NAMEORG"]"
  cell 158.0 49.0 16.0 6.0 size=12 bold align=right
    "ДАТА:"
  cell 174.0 49.0 26.0 6.0 size=12 align=right
    "[DSetDocs."DATAPREDL"]"
  cell 10.0 56.0 190.0 6.0 size=12 bold align=center grow=fit
    "№ ДОКУМЕНТА: [DSetDocs."NUMPREDL"]"

band header height=7 grows
  default bold align=center valign=middle frame=box
  cell 10.0 2.0 9.0 5.0
    "№"
  cell 19.0 2.0 70.0 5.0
    "НАИМЕНОВАНИЕ"
  cell 89.0 2.0 15.0 5.0
    "КОЛ-ВО"
  cell 104.0 2.0 16.0 5.0
    "ЕД.ИЗМ."
  cell 120.0 2.0 24.0 5.0
    "ЦЕНА"
  cell 144.0 2.0 31.0 5.0
    "СУММА"
  cell 175.0 2.0 29.0 5.0 frame=none shrink
    "ИЗОБРАЖЕНИЕ"

# A 1 mm gap above each row; the rows are tall enough for the 20 mm picture.
band line height=21 grows
  default valign=middle frame=box grow=row align=center
  cell 10.0 1.0 9.0 20.0
    "[DSetDetail."NUM"]"
  cell 19.0 1.0 70.0 20.0 align=left format=text
    " [DSetDetail."NAME"]"
  cell 89.0 1.0 15.0 20.0 shrink
    "[DSetDetail."KOLVO"]"
  cell 104.0 1.0 16.0 20.0 format=text
    "[DSetDetail."EDIZM"]"
  cell 120.0 1.0 24.0 20.0 format=%2.2f shrink
    "[DSetDetail."CENASHT"]"
  cell 144.0 1.0 31.0 20.0 format=%2.2f shrink
    "[DSetDetail."STREALIZ"]"
  picture 179.6 1.0 20.0 20.0
    "[DSetDetail."ROOT"]"

band footer height=72
  cell 53.0 3.0 91.0 5.0 align=right
    "ИТОГО СУММА ПО ПРЕДЛОЖЕНИЮ СОСТАВЛЯЕТ:"
  cell 144.0 3.0 31.0 5.0 bold align=center format=%2.2f shrink
    "[DSetDocs."STREALIZSUM"]"
  cell 13.0 10.0 187.0 6.0 bold italic align=center shrink
    "СУММА ПРОПИСЬЮ: [DSetDocs."SUMPROPIS"]"
  cell 13.0 18.0 187.0 5.0 align=center frame=bottom shrink
    "[DSetDocs."ITOG"]"
  cell 46.0 44.0 60.0 5.0
    "С УВАЖЕНИЕМ, РУКОВОДИТЕЛЬ:"
  cell 106.0 44.0 54.0 5.0 frame=bottom
  picture 112.0 24.0 45.0 45.0 white-transparent
    "[DSetRekvizity."PODPECH"]"
