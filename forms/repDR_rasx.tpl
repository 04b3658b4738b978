# The combined report, second part: the expenses under the income; repDR_itog ends it.
template repDR_rasx "Доходы и расходы предприятия"
datasets DSetRasx DSetItog
lines DSetRasx
page A4 landscape
margins left=0 right=0 top=10 bottom=10
default font=Arial size=10

band title height=10
  cell 15.0 3.0 150.0 6.0 size=11 bold
    "Раходы за выбранный период:"
set ds DSetRasx
set datefield DATA
set number "[DSetRasx."NUMDOC"]"
set sumfield SUMMA
include balans_table

band footer height=9
  cell 142.0 2.0 40.0 6.0 bold align=right
    "Итого:"
  cell 182.0 2.0 35.0 6.0 bold align=center shrink
    "[SUM(<DSetRasx."SUMMA">,MasterData1)]"
