template repNaklKn "Накладная на отпуск запасов на сторону"
set orientation landscape
set footer 53
set refbox 210.0 0.5 80.0 20.0
set orglabel 10.0 21.3 86.0 5.0
set orglabelalign left
set orgbox 96.0 0.5 140.0 26.0
set bincaption 236.0 21.5 22.0 5.0
set bin 258.0 21.5 32.0 5.0
set numcap 250.0 29.0 20.0 8.0
set datecap 270.0 29.0 20.0 8.0
set numval 250.0 37.0 20.0 4.0
set dateval 270.0 37.0 20.0 4.0
set titlebox 10.0 33.0 280.0 6.0
set t1x 10.0
set t1w 60.0
set t2x 70.0
set t2w 62.0
set t3x 132.0
set t3w 55.0
set t4x 187.0
set t4w 51.0
set t5x 238.0
set t5w 52.0
set capsize 7
set c3size 7
set c1x 10.0
set c1w 12.0
set c2x 22.0
set c2w 48.0
set c3x 70.0
set c3w 27.0
set c4x 97.0
set c4w 19.0
set c56x 116.0
set c56w 58.0
set c5x 116.0
set c5w 28.0
set c6x 144.0
set c6w 30.0
set c7x 174.0
set c7w 38.0
set c8x 212.0
set c8w 38.0
set c9x 250.0
set c9w 40.0
set totlabel 70.0 0 46.0 4.0
set ratelines 116.0 4.0 174.0 2.0
set kolwordslabel 10.0 6.0 66.0 9.0
set kolwords 76.0 6.0 52.0 9.0
set sumwordslabel 129.0 6.0 43.0 9.0
set sumwordslabelalign left
set sumwords 172.0 6.0 118.0 9.0
include nakl_common
  cell 10.0 19.0 28.0 4.0
    "Отпуск разрешил:"
  cell 38.0 19.0 30.0 4.0 frame=bottom
  cell 68.0 19.0 2.0 4.0 align=center
    "/"
  cell 70.0 19.0 25.0 4.0 frame=bottom
  cell 95.0 19.0 2.0 4.0 align=center
    "/"
  cell 97.0 19.0 43.0 4.0 align=center frame=bottom shrink
    "[DSetRekvizity."RUK"]"
  cell 38.0 23.0 30.0 3.0 size=6 italic align=center valign=top
    "должность"
  cell 70.0 23.0 25.0 3.0 size=6 italic align=center valign=top
    "подпись"
  cell 97.0 23.0 43.0 3.0 size=6 italic align=center valign=top
    "расшифровка подписи"
  cell 10.0 27.0 28.0 4.0
    "Главный бухгалтер:"
  cell 38.0 27.0 42.0 4.0 frame=bottom
  cell 80.0 27.0 2.0 4.0 align=center
    "/"
  cell 82.0 27.0 58.0 4.0 align=center frame=bottom shrink
    "[DSetRekvizity."GLBUX"]"
  cell 38.0 31.0 42.0 3.0 size=6 italic align=center valign=top
    "подпись"
  cell 82.0 31.0 58.0 3.0 size=6 italic align=center valign=top
    "расшифровка подписи"
  cell 10.0 35.0 15.0 4.0 bold
    "М.П."
  cell 10.0 40.0 28.0 4.0
    "Отпустил:"
  cell 38.0 40.0 42.0 4.0 frame=bottom
  cell 80.0 40.0 2.0 4.0 align=center
    "/"
  cell 82.0 40.0 58.0 4.0 frame=bottom
  cell 38.0 44.0 42.0 3.0 size=6 italic align=center valign=top
    "подпись"
  cell 82.0 44.0 58.0 3.0 size=6 italic align=center valign=top
    "расшифровка подписи"
  # the rule between the issuing and the receiving side
  cell 145.0 19.0 3.0 32.0 frame=left
  cell 150.0 19.0 28.0 4.0
    "По доверенности:"
  cell 178.0 19.0 112.0 4.0 frame=bottom grow=fit
    "№ [DSetDocs."NUMDVRX"] от [DSetDocs."DATERXDV"] [DSetDocs."PODOVER"]"
  cell 150.0 28.0 28.0 4.0
    "Запасы получил:"
  cell 178.0 28.0 52.0 4.0 frame=bottom
  cell 230.0 28.0 2.0 4.0 align=center
    "/"
  cell 232.0 28.0 58.0 4.0 frame=bottom
  cell 178.0 32.0 52.0 3.0 size=6 italic align=center valign=top
    "подпись"
  cell 232.0 32.0 58.0 3.0 size=6 italic align=center valign=top
    "расшифровка подписи"
