template repSchet_beznds_spechat "Счет на оплату без НДС с печатью"
set money %2.2f
set numcaption "№"
set numalign center
set footer 96.0
set vatlabel ""
set vatvalue "Без НДС"
include schet_common
  picture 45.0 27.0 45.0 45.0 white-transparent
    "[DSetRekvizity."PODPECH"]"
