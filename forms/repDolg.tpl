# Debtors on a day: one row per unpaid deal, grouped by counterparty with its subtotal,
# the rests split by age; the grand total under them.
template repDolg "Должники"
datasets DSetRekvizity Vars DSDolg
lines DSDolg
page A4 landscape
margins left=8 right=8 top=10 bottom=10
default font=Arial size=9

band title height=22 grows
  cell 0 0 281 7 size=14 bold align=center
    "Должники на [Vars."on"]"
  cell 0 8 281 5 align=center grow=fit
    "[DSetRekvizity."NAMEORG"]"
  cell 0 14 281 6 size=11 bold align=center grow=fit
    "[Vars."empty"]"

band header height=10 repeated
  default bold align=center valign=middle frame=box size=8
  cell 0 0 8 10
    "№"
  cell 8 0 48 10
    "Контрагент"
  cell 56 0 24 10
    "БИН/ИИН"
  cell 80 0 38 10
    "Документ"
  cell 118 0 18 10
    "Дата"
  cell 136 0 22 10
    "Сумма"
  cell 158 0 22 10
    "Оплачено"
  cell 180 0 22 10
    "Остаток"
  cell 202 0 11 10
    "Дней"
  cell 213 0 17 10
    "0–30"
  cell 230 0 17 10
    "31–60"
  cell 247 0 17 10
    "61–90"
  cell 264 0 17 10
    "свыше 90"

band line height=5 grows
  default valign=middle frame=box grow=row align=right format=text size=8
  cell 0 0 8 5 align=center
    "[DSDolg."N"]"
  cell 8 0 48 5 align=left
    "[DSDolg."ORG"]"
  cell 56 0 24 5 align=center
    "[DSDolg."BIN"]"
  cell 80 0 38 5 align=left
    "[DSDolg."DOC"]"
  cell 118 0 18 5 align=center
    "[DSDolg."DATA"]"
  cell 136 0 22 5
    "[DSDolg."SUMMA"]"
  cell 158 0 22 5
    "[DSDolg."PAID"]"
  cell 180 0 22 5
    "[DSDolg."REST"]"
  cell 202 0 11 5 align=center
    "[DSDolg."DAYS"]"
  cell 213 0 17 5
    "[DSDolg."B0"]"
  cell 230 0 17 5
    "[DSDolg."B1"]"
  cell 247 0 17 5
    "[DSDolg."B2"]"
  cell 264 0 17 5
    "[DSDolg."B3"]"

band footer height=7
  default bold valign=middle frame=box align=right format=text size=8
  cell 0 0 180 6
    "ВСЕГО:"
  cell 180 0 22 6
    "[Vars."total"]"
  cell 202 0 11 6
  cell 213 0 17 6
    "[Vars."b0"]"
  cell 230 0 17 6
    "[Vars."b1"]"
  cell 247 0 17 6
    "[Vars."b2"]"
  cell 264 0 17 6
    "[Vars."b3"]"

band pagefooter height=8
  cell 261 1 20 6 align=right
    "[Page]"
