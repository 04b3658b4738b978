template repDoxod "Отчет о доходах предприятия"
datasets DSetDocs
lines DSetDocs
page A4 landscape
margins left=0 right=0 top=10 bottom=10
default font=Arial size=10

band title height=14
  cell 15.0 2.0 267.0 8.0 size=14 bold align=center
    "Отчет о доходах предприятия"
set ds DSetDocs
set datefield DATASCHF
set number "№ Сч-Ф [DSetDocs."NUMSCHF"]"
set sumfield STREALIZSUM
include balans_table

band footer height=9
  cell 142.0 2.0 40.0 6.0 bold align=right
    "Итого:"
  cell 182.0 2.0 35.0 6.0 bold align=center shrink
    "[SUM(<DSetDocs."STREALIZSUM">,MasterData1)]"
