template repSchet_beznds "Счет на оплату без НДС"
set money %2.2f
set numcaption "№"
set numalign center
set footer 61.0
set vatlabel ""
set vatvalue "Без НДС"
include schet_common
