# The head of a contract, shared by the four kinds. A kind sets margintop, title and
# preamble. The contract is one title band that grows with its text and runs on over
# as many pages as it needs; every page but the last ends with the two signature places.
datasets DSetRekvizity DSetDocs
page A4 portrait
margins left=9 right=9 top=${margintop} bottom=7
default font="Times New Roman" size=11

band pagefooter height=10 not-on-last-page
  cell 5.0 4.0 187.0 5.0 nowrap
    "Исполнитель: _____________________                                                           Заказчик: ______________________"

band title height=${bandheight} grows
  default grow=fit
  cell 6.0 0.0 186.0 5.0 bold align=center
    "${title}"
  cell 6.0 6.0 94.0 5.0 align=justify
    "[DSetDocs."CITY"]"
  cell 100.0 6.0 92.0 5.0 align=right
    "от [DSetDocs."DATADOG"]"
  cell 6.0 12.0 186.0 5.0 align=justify
    "${preamble}"
