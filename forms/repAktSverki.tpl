# The reconciliation act, first part: the heading, the table's captions, the opening
# balance and one row per act row. repAktSverki_end goes on under it, so that an act
# without rows still shows its balances and signatures.
template repAktSverki "Акт сверки"
datasets DSetRekvizity DSetClients DSAktSverki Vars
lines DSAktSverki
page A4 portrait
margins left=10 right=10 top=10 bottom=10
default font=Arial size=10

band title height=50 grows
  cell 0 0 190.0 7.0 size=14 bold align=center
    "Акт сверки"
  default grow=fit align=center
  cell 0 8.0 190.0 5.0
    "взаимных расчетов по состоянию на [Vars."dt2"] между"
  cell 0 13.0 190.0 5.0
    "[DSetRekvizity."NAMEORG"] БИН/ИИН: [DSetRekvizity."BINIIN"] и [DSetClients."NAMEORG"] БИН/ИИН: [DSetClients."BINIIN"]"
  cell 0 20.0 190.0 5.0 align=justify
    "Мы, нижеподписавшиеся, [DSetRekvizity."RUK"], с одной стороны, и [DSetClients."DIRECTOR"], с другой стороны, составили настоящий акт сверки в том, что состояние взаимных расчетов по данным учета следующее:"
  default bold valign=middle frame=box grow=row
  cell 0 28.0 95.0 7.0 row=1
    "По данным [DSetRekvizity."NAMEORG"]:"
  cell 95.0 28.0 95.0 7.0 row=1
    "По данным [DSetClients."NAMEORG"]:"
  default grow=fixed
  cell 0 35.0 10.0 9.0 size=8
    "№ п/п"
  cell 10.0 35.0 45.0 9.0
    "Документ, операция"
  cell 55.0 35.0 20.0 9.0
    "Дебет"
  cell 75.0 35.0 20.0 9.0
    "Кредит"
  cell 95.0 35.0 10.0 9.0 size=8
    "№ п/п"
  cell 105.0 35.0 45.0 9.0
    "Документ, операция"
  cell 150.0 35.0 20.0 9.0
    "Дебет"
  cell 170.0 35.0 20.0 9.0
    "Кредит"
  cell 0 44.0 190.0 6.0 regular align=left
    "Сальдо на [Vars."dt1"] : [Vars."sld1"]"

band line height=6 grows
  default valign=middle frame=box grow=row align=center
  cell 0 0 10.0 6.0
    "[Line#]"
  cell 10.0 0 45.0 6.0 align=left format=text
    "[DSAktSverki."NAME"]"
  cell 55.0 0 20.0 6.0 shrink
    "[DSAktSverki."DEB"]"
  cell 75.0 0 20.0 6.0 shrink
    "[DSAktSverki."KRED"]"
  cell 95.0 0 10.0 6.0
  cell 105.0 0 45.0 6.0
  cell 150.0 0 20.0 6.0
  cell 170.0 0 20.0 6.0
