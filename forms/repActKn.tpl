template repActKn "Акт выполненных работ"
set orientation landscape
set footer 61
set refbox 210.0 0.8 80.0 36.5
set custlabel 10.0 42.7 24.0 5.0
set custbox 34.0 18.7 219.0 29.0
set custnote 34.0 47.7 219.0 3.0
set bincaption 258.0 37.7 32.0 5.0
set custbin 258.0 42.7 32.0 5.0
set contrlabel 10.0 51.5 24.0 5.0
set contrbox 34.0 51.5 219.0 5.0
set contrnote 34.0 56.5 219.0 3.0
set contrbin 258.0 51.5 32.0 5.0
set contractlabel 10.0 60.5 36.0 5.0
set contractbox 46.0 60.5 207.0 5.0
set numcap 216.0 66.0 20.9 8.0
set datecap 236.9 66.0 22.1 8.0
set numval 216.0 74.0 20.9 4.0
set dateval 236.9 74.0 22.1 4.0
set titlebox 10.0 71.0 206.0 7.0
set c1size 7
set c4size 6
set c1x 10.0
set c1w 12.0
set c2x 22.0
set c2w 81.4
set c3x 103.4
set c3w 34.0
set c4x 137.3
set c4w 53.7
set c5x 191.0
set c5w 21.8
set c68x 212.8
set c68w 77.2
set c6x 212.8
set c6w 26.2
set c7x 239.0
set c7w 23.1
set c8x 262.1
set c8w 27.7
set ratelines 191.0 4.0 99.0 3.0
set zapasylabel 10.0 7.0 95.0 4.0
set zapasyline 105.0 7.0 185.0 4.0
set zapasynote 105.0 11.0 185.0 3.0
set prilozh 10.0 15.0 280.0 7.0
set sdal 10.0 25.0 29.0 4.0
set prinyal 150.0 23.0 27.0 4.0
set datesign 150.0 32.0 56.0 4.0
set datesignline 206.0 32.0 84.0 4.0
set mpleft 10.0 33.0 15.0 4.0
set mpright 150.0 37.0 15.0 4.0
set notes 10.0 43.0 280.0 17.0
include act_common
  # Сдал (Исполнитель): position / signature / name
  cell 40.0 25.0 35.0 4.0 frame=bottom
  cell 75.0 25.0 2.0 4.0 align=center
    "/"
  cell 77.0 25.0 28.0 4.0 frame=bottom
  cell 105.0 25.0 2.0 4.0 align=center
    "/"
  cell 107.0 25.0 33.0 4.0 frame=bottom
  cell 40.0 29.0 35.0 3.0 size=6 italic align=center valign=top
    "должность"
  cell 77.0 29.0 28.0 3.0 size=6 italic align=center valign=top
    "подпись"
  cell 107.0 29.0 33.0 3.0 size=6 italic align=center valign=top
    "расшифровка подписи"
  # Принял (Заказчик)
  cell 178.0 23.0 35.0 4.0 frame=bottom
  cell 213.0 23.0 2.0 4.0 align=center
    "/"
  cell 215.0 23.0 28.0 4.0 frame=bottom
  cell 243.0 23.0 2.0 4.0 align=center
    "/"
  cell 245.0 23.0 45.0 4.0 frame=bottom
  cell 178.0 27.0 35.0 3.0 size=6 italic align=center valign=top
    "должность"
  cell 215.0 27.0 28.0 3.0 size=6 italic align=center valign=top
    "подпись"
  cell 245.0 27.0 45.0 3.0 size=6 italic align=center valign=top
    "расшифровка подписи"
