template repSchet_spechat "Счет на оплату с печатью"
set money %2.2f
set numcaption "№"
set numalign center
set footer 82.0
set vatlabel "[DSetDocs."ndslabel"]"
set vatvalue "[DSetDocs."ndssumma"]"
include schet_common
  picture 43.7 26.7 45.0 45.0 white-transparent
    "[DSetRekvizity."PODPECH"]"
