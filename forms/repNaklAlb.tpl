template repNaklAlb "Накладная на отпуск запасов на сторону"
set orientation portrait
set footer 59
set refbox 120.0 0.5 80.0 20.0
set orglabel 10.0 16.3 138.0 5.0
set orglabelalign center
set orgbox 10.0 21.4 138.0 5.0
set bincaption 148.0 21.4 20.0 5.0
set bin 168.0 21.4 32.0 5.0
set numcap 159.0 29.0 20.5 8.0
set datecap 179.5 29.0 20.5 8.0
set numval 159.0 37.0 20.5 4.0
set dateval 179.5 37.0 20.5 4.0
set titlebox 10.0 33.0 149.0 6.0
set t1x 10.0
set t1w 40.7
set t2x 50.7
set t2w 42.1
set t3x 92.8
set t3w 37.3
set t4x 130.1
set t4w 29.6
set t5x 159.7
set t5w 40.3
set capsize 6
set c3size 5.5
set c1x 10.0
set c1w 12.0
set c2x 22.0
set c2w 31.9
set c3x 53.9
set c3w 17.9
set c4x 71.8
set c4w 12.6
set c56x 84.4
set c56w 38.5
set c5x 84.4
set c5w 18.6
set c6x 103.0
set c6w 19.9
set c7x 123.0
set c7w 25.2
set c8x 148.2
set c8w 25.2
set c9x 173.4
set c9w 26.6
set totlabel 53.9 0 30.5 4.0
set ratelines 84.4 4.0 115.6 2.0
set kolwordslabel 10.0 6.0 66.0 5.0
set kolwords 76.0 6.0 124.0 5.0
set sumwordslabel 10.0 11.0 66.0 5.0
set sumwordslabelalign right
set sumwords 76.0 11.0 124.0 5.0
include nakl_common
  cell 10.0 18.0 28.0 4.0
    "Отпуск разрешил:"
  cell 38.0 18.0 18.0 4.0 frame=bottom
  cell 56.0 18.0 2.0 4.0 align=center
    "/"
  cell 58.0 18.0 14.0 4.0 frame=bottom
  cell 72.0 18.0 2.0 4.0 align=center
    "/"
  cell 74.0 18.0 26.0 4.0 align=center frame=bottom shrink
    "[DSetRekvizity."RUK"]"
  cell 38.0 22.0 18.0 3.0 size=6 italic align=center valign=top
    "должность"
  cell 58.0 22.0 14.0 3.0 size=6 italic align=center valign=top
    "подпись"
  cell 74.0 22.0 26.0 3.0 size=6 italic align=center valign=top
    "расшифровка подписи"
  cell 10.0 26.0 28.0 4.0
    "Главный бухгалтер:"
  cell 38.0 26.0 24.0 4.0 frame=bottom
  cell 62.0 26.0 2.0 4.0 align=center
    "/"
  cell 64.0 26.0 36.0 4.0 align=center frame=bottom shrink
    "[DSetRekvizity."GLBUX"]"
  cell 38.0 30.0 24.0 3.0 size=6 italic align=center valign=top
    "подпись"
  cell 64.0 30.0 36.0 3.0 size=6 italic align=center valign=top
    "расшифровка подписи"
  cell 10.0 34.0 15.0 4.0 bold
    "М.П."
  cell 10.0 39.0 28.0 4.0
    "Отпустил:"
  cell 38.0 39.0 24.0 4.0 frame=bottom
  cell 62.0 39.0 2.0 4.0 align=center
    "/"
  cell 64.0 39.0 36.0 4.0 frame=bottom
  cell 38.0 43.0 24.0 3.0 size=6 italic align=center valign=top
    "подпись"
  cell 64.0 43.0 36.0 3.0 size=6 italic align=center valign=top
    "расшифровка подписи"
  # the rule between the issuing and the receiving side
  cell 103.0 18.0 3.0 32.0 frame=left
  cell 106.0 18.0 26.0 4.0
    "По доверенности:"
  cell 132.0 18.0 68.0 4.0 frame=bottom grow=fit
    "№ [DSetDocs."NUMDVRX"] от [DSetDocs."DATERXDV"] [DSetDocs."PODOVER"]"
  cell 106.0 27.0 26.0 4.0
    "Запасы получил:"
  cell 132.0 27.0 30.0 4.0 frame=bottom
  cell 162.0 27.0 2.0 4.0 align=center
    "/"
  cell 164.0 27.0 36.0 4.0 frame=bottom
  cell 132.0 31.0 30.0 3.0 size=6 italic align=center valign=top
    "подпись"
  cell 164.0 31.0 36.0 3.0 size=6 italic align=center valign=top
    "расшифровка подписи"
