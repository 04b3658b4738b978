# The combined report, last part: the two totals and the balance, printed even when a
# list is empty.
template repDR_itog "Доходы и расходы предприятия"
datasets DSetItog
lines DSetNone
page A4 landscape
margins left=0 right=0 top=10 bottom=10
default font=Arial size=11

band title height=28
  cell 15.0 5.0 110.0 6.0
    "За выбранный период поступило всего:"
  cell 125.0 5.0 60.0 6.0 bold
    "[DSetItog."DOXOD"]"
  cell 15.0 12.0 110.0 6.0
    "За выбранный период израсходовано всего:"
  cell 125.0 12.0 60.0 6.0 bold
    "[DSetItog."RASXOD"]"
  cell 15.0 19.0 110.0 6.0
    "БАЛАНС:"
  cell 125.0 19.0 60.0 6.0 bold
    "[DSetItog."BALANS"]"
