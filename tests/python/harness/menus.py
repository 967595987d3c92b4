"""The main window's menus as the program builds them (app/Unit1Menus.h): the bar's titles and
each drop-down's rows, in order, for every test that opens, counts or names them. A row's place is
what the program reports (the browser's test hook: solid, colour, material)."""

BAR = ["Платон", "Цвет", "Материал", "О программе..."]
PLATON, COLOUR, MATERIAL, ABOUT = range(len(BAR))  # the titles' places on the bar
SOLIDS = ["Тетраэдр", "Гексаэдр", "Октаэдр", "Додекаэдр", "Икосаэдр"]
COLOURS = ["Красный", "Оранжевый", "Желтый", "Зеленый", "Голубой", "Синий", "Фиолетовый"]
MATERIALS = ["1", "2", "3", "4", "5", "6", "7"]
# Each drop-down's rows under its title; About has none.
MENUS = {BAR[PLATON]: SOLIDS, BAR[COLOUR]: COLOURS, BAR[MATERIAL]: MATERIALS}
# The rows of the drop-down at a place on the bar.
ROWS = {PLATON: SOLIDS, COLOUR: COLOURS, MATERIAL: MATERIALS}
