template repSchet "Счет на оплату"
set money plain
set numcaption "  №"
set numalign left
set footer 61.0
set vatlabel "[DSetDocs."ndslabel"]"
set vatvalue "[DSetDocs."ndssumma"]"
include schet_common
