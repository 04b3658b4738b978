# The end of a contract, shared by the four kinds: the disputes, the final provisions,
# then, in a band of their own that never parts over two pages, the heading and captions of
# the requisites table and the seller's signature. A kind sets disputes (the heading of
# the disputes section), akt (the act named in 9.1), the tops td, tdb, tf, tfb, and l1,
# l2 (the left edges of the table's two columns); it adds the requisites of both sides
# (top 11) and the buyer's signature (top 16) after the include.
  cell 6.0 ${td} 186.0 5.0 bold align=center
    "${disputes}"
  cell 6.0 ${tdb} 186.0 5.0 align=justify
    "8.1. Споры и разногласия, которые могут возникнуть из настоящего Договора или в связи с ним, Стороны разрешают путем переговоров."
    "8.2. Споры, не урегулированные путем переговоров, разрешаются в судебном порядке в соответствии с законодательством Республики Казахстан."
  cell 6.0 ${tf} 186.0 5.0 bold align=center
    "9. ЗАКЛЮЧИТЕЛЬНЫЕ ПОЛОЖЕНИЯ"
  cell 6.0 ${tfb} 186.0 5.0 align=justify
    "9.1. Настоящий Договор вступает в силу со дня его подписания Сторонами и действует до полного исполнения Сторонами своих обязательств и подписания ${akt}."
    "9.2. Приложения к настоящему Договору являются его неотъемлемой частью."
    "9.3. Изменения и дополнения к настоящему Договору действительны, если они совершены в письменной форме и подписаны уполномоченными представителями Сторон."
    "9.4. Стороны освобождаются от ответственности за неисполнение обязательств по настоящему Договору, если оно явилось следствием обстоятельств непреодолимой силы, возникших после его заключения."
    "9.5. Настоящий Договор составлен в двух экземплярах на русском языке, имеющих одинаковую юридическую силу, по одному экземпляру для каждой из Сторон."

band title height=21 grows
  cell 6.0 0 186.0 5.0 bold align=center
    "10. РЕКВИЗИТЫ СТОРОН"
  cell ${l1} 6.0 90.0 5.0 bold align=center frame=box grow=fixed
    "ИСПОЛНИТЕЛЬ:"
  cell ${l2} 6.0 90.0 5.0 bold align=center frame=box grow=fixed
    "ЗАКАЗЧИК:"
  cell ${l1} 16.0 90.0 5.0 valign=bottom frame=left,right,bottom grow=row row=2
    "ИСПОЛНИТЕЛЬ"
    "Директор"
    "[DSetRekvizity."RUK"]"
    ""
    "_____________________________________"
    "                        М.П."
  default frame=left,right,top grow=row row=1
