template repDogTF "Договор купли-продажи"
# The buyer is a physical person.
set margintop 7
set bandheight 117.0
set title "Договор купли-продажи № [DSetDocs."NUMDOG"]"
set preamble "[DSetRekvizity."NAMEORG"] в лице [DSetRekvizity."VLICE"], действующей на основании [DSetRekvizity."NAOSN"], именуемое в дальнейшем «Продавец», с одной стороны и [DSetDocs."NAMEORG"], паспорт [DSetDocs."PASPVYD"], именуемый в дальнейшем «Покупатель», с другой стороны, совместно именуемые «Стороны» заключили настоящий Договор о нижеследующем: "
set td 95.0
set tdb 100.0
set tf 106.0
set tfb 111.0
set l1 8.0
set l2 98.0
set disputes "8. СПОРЫ"
set akt "Акта приема-передачи"
include dog_head
include dogT_body
include dog_tail
  cell 8.0 11.0 90.0 5.0
    "[DSetRekvizity."NAMEORG"]"
    "БИН(ИИН): [DSetRekvizity."BINIIN"]"
    "ИИК: [DSetRekvizity."IIK"] [DSetRekvizity."BANK"], БИК: [DSetRekvizity."BIK"]"
    "Тел: [DSetRekvizity."TEL"]"
    "Юридический адрес: [DSetRekvizity."ADRES"]"
  cell 98.0 11.0 90.0 5.0
    "[DSetDocs."NAMEORG"]"
    "Паспорт: [DSetDocs."PASPVYD"]"
    "ИИН: [DSetDocs."BINIIN"]"
    "ИИК: [DSetDocs."IIK"] [DSetDocs."BANK"], БИК: [DSetDocs."BIK"]"
    "Тел.: [DSetDocs."tel"]"
    "Адрес регистрации: [DSetDocs."ADRES"]"
  cell 98.0 16.0 90.0 5.0 valign=bottom frame=left,right,bottom row=2
    "ЗАКАЗЧИК"
    "[DSetDocs."NAMEORG"]"
    ""
    "____________________________________"
    "                           "
