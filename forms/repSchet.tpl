template repSchet "Счет на оплату"
set money plain
set numcaption "  №"
set numalign left
set footer 61.0
set vatlabel "В том числе НДС:"
set vatvalue "[DSetDocs."VTNDS"]"
include schet_common
