template repPlat "Платежное поручение"
datasets DSetRekvizity DSetDocs
page A4 portrait
margins left=0 right=0 top=0 bottom=0

# Two identical copies on one sheet, the second 142 mm below the first.
band title height=287
set posrednik """"
include plat_copy
shift 142
set posrednik #
include plat_copy
