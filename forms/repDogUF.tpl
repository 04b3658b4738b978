template repDogUF "Договор на оказание услуг"
# The buyer is a physical person.
set margintop 7
set bandheight 84.0
set title "Договор на оказание услуг№ [DSetDocs."NUMDOG"]"
set preamble "[DSetRekvizity."NAMEORG"] в лице [DSetRekvizity."VLICE"], действующей на основании [DSetRekvizity."NAOSN"], именуемое в дальнейшем «Исполнитель», с одной стороны и [DSetDocs."NAMEORG"], паспорт  [DSetDocs."PASPVYD"], именуемый в дальнейшем «Заказчик», с другой стороны, совместно именуемые «Стороны» заключили настоящий Договор о нижеследующем: "
set td 62.0
set tdb 67.0
set tf 73.0
set tfb 78.0
set l1 9.0
set l2 99.0
set disputes "5. ПОРЯДОК РАЗРЕШЕНИЯ СПОРОВ"
set akt "Акта приема-сдачи"
include dog_head
include dogU_body
include dog_tail
  cell 9.0 11.0 90.0 5.0
    "[DSetRekvizity."NAMEORG"]"
    "БИН(ИИН): [DSetRekvizity."BINIIN"]"
    "ИИК: [DSetRekvizity."IIK"] [DSetRekvizity."BANK"], БИК: [DSetRekvizity."BIK"]"
    "Тел: [DSetRekvizity."TEL"]"
    "Юридический адрес: [DSetRekvizity."ADRES"]"
  cell 99.0 11.0 90.0 5.0
    "[DSetDocs."NAMEORG"]"
    "Паспорт: [DSetDocs."PASPVYD"]"
    "ИИН: [DSetDocs."BINIIN"]"
    "ИИК: [DSetDocs."IIK"] [DSetDocs."BANK"], БИК: [DSetDocs."BIK"]"
    "Тел.: [DSetDocs."tel"]"
    "Юридический адрес: [DSetDocs."ADRES"]"
  cell 99.0 16.0 90.0 5.0 valign=bottom frame=left,right,bottom row=2
    "ЗАКАЗЧИК"
    "[DSetDocs."NAMEORG"]"
    ""
    "____________________________________"
    "                           "
