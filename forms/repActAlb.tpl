template repActAlb "Акт выполненных работ"
set orientation portrait
set footer 78
set refbox 158.0 0.8 45.0 36.5
set custlabel 10.0 43.0 24.0 5.0
set custbox 34.0 20.0 132.2 28.0
set custnote 34.0 48.0 132.2 3.0
set bincaption 171.0 38.0 32.0 5.0
set custbin 171.0 43.0 32.0 5.0
set contrlabel 10.0 51.5 24.0 5.0
set contrbox 34.0 51.5 132.2 5.0
set contrnote 34.0 56.5 132.2 3.0
set contrbin 171.0 51.5 32.0 5.0
set contractlabel 10.0 60.5 36.0 5.0
set contractbox 46.0 60.5 120.2 5.0
set numcap 146.0 66.0 18.0 8.0
set datecap 164.0 66.0 19.0 8.0
set numval 146.0 74.0 18.0 4.0
set dateval 164.0 74.0 19.0 4.0
set titlebox 10.0 71.0 134.0 7.0
set c1size 6
set c4size 5
set c1x 10.0
set c1w 10.0
set c2x 20.0
set c2w 48.5
set c3x 68.5
set c3w 21.0
set c4x 89.5
set c4w 44.2
set c5x 133.7
set c5w 16.4
set c68x 150.1
set c68w 52.9
set c6x 150.1
set c6w 16.3
set c7x 166.4
set c7w 14.4
set c8x 180.8
set c8w 22.3
set ratelines 133.7 4.0 69.3 3.0
set zapasylabel 10.0 7.0 95.0 4.0
set zapasyline 105.0 7.0 98.0 4.0
set zapasynote 105.0 11.0 98.0 3.0
set prilozh 10.0 15.0 193.0 8.0
set sdal 10.0 28.0 29.0 4.0
set prinyal 111.0 25.0 27.0 4.0
set datesign 111.0 35.0 56.0 4.0
set datesignline 167.0 35.0 36.0 4.0
set mpleft 10.0 38.0 15.0 4.0
set mpright 111.0 41.0 15.0 4.0
set notes 10.0 50.0 193.0 27.0
include act_common
  # Сдал (Исполнитель): position / signature / name
  cell 39.0 28.0 18.0 4.0 frame=bottom
  cell 57.0 28.0 2.0 4.0 align=center
    "/"
  cell 59.0 28.0 16.0 4.0 frame=bottom
  cell 75.0 28.0 2.0 4.0 align=center
    "/"
  cell 77.0 28.0 28.0 4.0 frame=bottom
  cell 39.0 32.0 18.0 3.0 size=6 italic align=center valign=top
    "должность"
  cell 59.0 32.0 16.0 3.0 size=6 italic align=center valign=top
    "подпись"
  cell 77.0 32.0 28.0 3.0 size=6 italic align=center valign=top
    "расшифровка подписи"
  # Принял (Заказчик)
  cell 138.0 25.0 18.0 4.0 frame=bottom
  cell 156.0 25.0 2.0 4.0 align=center
    "/"
  cell 158.0 25.0 16.0 4.0 frame=bottom
  cell 174.0 25.0 2.0 4.0 align=center
    "/"
  cell 176.0 25.0 27.0 4.0 frame=bottom
  cell 138.0 29.0 18.0 3.0 size=6 italic align=center valign=top
    "должность"
  cell 158.0 29.0 16.0 3.0 size=6 italic align=center valign=top
    "подпись"
  cell 176.0 29.0 27.0 3.0 size=6 italic align=center valign=top
    "расшифровка подписи"
