#!/usr/bin/env python3
"""The menu bar used with the mouse and with the keyboard as a WAI-ARIA menubar: its items and
drop-downs with the desktop's captions, aria-expanded, a single Tab stop with roving focus,
arrows, Home/End, Enter and Escape, and the digits 1 to 7 in "Материал" only."""

from harness import browser as B
import webcase as W
from harness.browser import KEYS as K
from harness.processes import wait_until


def items_under(nodes, node_id, skip=None):
    """The menu items below a node of the accessibility tree, in order; the walk does not go
    into items, nor into nodes of the role `skip`."""
    items = []
    for child in nodes.get(node_id, {}).get("childIds", []):
        node = nodes.get(child)
        if node is None:
            continue
        if B.ax_role(node) in W.ITEM_ROLES:
            items.append(node)
        elif B.ax_role(node) != skip:
            items += items_under(nodes, child, skip)
    return items


class MenusTest(W.PageCase):

    def bar(self):
        """The bar's items in order, as accessibility nodes (not those of its drop-downs)."""
        nodes = {n["nodeId"]: n for n in self.b.ax_nodes()}
        return items_under(nodes, self.b.find("menubar")["nodeId"], skip="menu")

    def expanded(self):
        """{bar item name: its aria-expanded} for the items with a drop-down."""
        return {B.ax_name(n): bool(B.ax_prop(n, "expanded")) for n in self.bar()
                if B.ax_prop(n, "hasPopup")}

    def open_menus(self):
        """[(menu node, [its item names])] for every drop-down shown."""
        nodes = {n["nodeId"]: n for n in self.b.ax_nodes()}
        return [(menu, [B.ax_name(n) for n in items_under(nodes, menu["nodeId"])])
                for menu in nodes.values() if B.ax_role(menu) == "menu"]

    def open_menu_items(self):
        """The item names of the one drop-down shown, or None when none is."""
        menus = self.open_menus()
        self.assertLessEqual(len(menus), 1, f"several drop-downs shown: {menus}")
        return menus[0][1] if menus else None

    def wait_open(self, menu):
        want = W.MENUS[menu]
        wait_until(lambda: self.open_menu_items() == want and self.expanded()[menu],
                   10, f"the {menu} drop-down shown, its bar item expanded")
        self.assertEqual([k for k, v in self.expanded().items() if v], [menu])

    def wait_closed(self):
        wait_until(lambda: self.open_menu_items() is None
                   and not any(self.expanded().values()), 10, "every drop-down closed")

    def focused_name(self):
        node = self.b.focused()
        return (B.ax_role(node), B.ax_name(node)) if node else (None, None)

    def wait_focus(self, role, name):
        wait_until(lambda: self.focused_name() == (role, name), 10,
                   f"the focus on {role} {name!r} (it is on {self.focused_name()})")

    # ---- the mouse ----

    def test_bar_and_drop_downs_by_mouse(self):
        items = self.bar()
        self.assertEqual([B.ax_name(n) for n in items], W.BAR)
        self.assertEqual([bool(B.ax_prop(n, "hasPopup")) for n in items],
                         [True, True, True, False])
        self.assertEqual(self.expanded(), {"Платон": False, "Цвет": False, "Материал": False})
        self.assertIsNone(self.open_menu_items())
        for menu in ("Платон", "Цвет", "Материал"):
            with self.subTest(menu=menu):
                self.b.click("menuitem", menu)
                self.wait_open(menu)
                # The menu keeps no state: nothing is shown checked.
                checked = [B.ax_name(n) for n in self.b.ax_nodes()
                           if B.ax_role(n) in W.ITEM_ROLES and B.ax_prop(n, "checked")
                           not in (None, False, "false")]
                self.assertEqual(checked, [])
                # Clicking the picture closes it and changes nothing.
                before = self.b.hook()
                canvas = self.b.canvas()
                self.b.click_at(canvas["x"] + 5, canvas["y"] + 5)
                self.wait_closed()
                after = self.b.hook()
                self.assertEqual([before[k] for k in ("solid", "colour", "material")],
                                 [after[k] for k in ("solid", "colour", "material")])
        # One drop-down open, the pointer moved onto another bar item opens that one instead.
        self.b.click("menuitem", "Цвет")
        self.wait_open("Цвет")
        self.b.move_to(*self.b.centre(self.b.find("menuitem", "Платон")))
        self.wait_open("Платон")
        self.b.click_at(*self.b.centre(self.menu_item("Октаэдр")))
        self.wait_closed()
        self.b.wait_hook(lambda h: h["solid"] == 2, "the octahedron chosen")

    # ---- the keyboard ----

    def test_one_tab_stop_and_arrows_on_the_bar(self):
        # From the page's start, Tab reaches the bar on its first item.
        for _ in range(3):
            self.b.press(K.TAB)
            if self.focused_name()[1] in W.BAR:
                break
        self.wait_focus("menuitem", "Платон")
        moves = [(K.ARROW_RIGHT, "Цвет"), (K.ARROW_RIGHT, "Материал"),
                 (K.ARROW_RIGHT, "О программе..."), (K.ARROW_RIGHT, "Платон"),
                 (K.ARROW_LEFT, "О программе..."), (K.ARROW_LEFT, "Материал"),
                 (K.HOME, "Платон"), (K.END, "О программе..."), (K.ARROW_LEFT, "Материал")]
        for key, name in moves:
            with self.subTest(key=repr(key), to=name):
                self.b.press(key)
                self.wait_focus("menuitem", name)
        self.assertIsNone(self.open_menu_items(), "moving on the bar opened a drop-down")
        # The bar is one Tab stop: the next Tab leaves it (or, where Tab past the page's last
        # stop wraps, comes straight back to the same item), Shift+Tab comes back to it (to its
        # first item or the one last focused).
        self.b.press(K.TAB)
        if self.b.engine.tab_wraps:
            self.wait_focus("menuitem", "Материал")
        else:
            wait_until(lambda: self.focused_name()[1] not in W.BAR, 10, "the focus off the bar")
        self.b.press(K.SHIFT + K.TAB)
        wait_until(lambda: self.focused_name()[1] in ("Платон", "Материал"), 10,
                   f"the focus back on the bar (it is on {self.focused_name()})")

    def focus_bar(self, name):
        """The focus to the bar (with Tab, when it is elsewhere), then to its item `name` with
        Home and the right arrow."""
        for _ in range(3):
            if self.focused_name()[1] in W.BAR:
                break
            self.b.press(K.TAB)
        self.b.press(K.HOME)
        self.wait_focus("menuitem", "Платон")
        for _ in range(W.BAR.index(name)):
            self.b.press(K.ARROW_RIGHT)
        self.wait_focus("menuitem", name)

    def test_drop_down_by_keyboard(self):
        self.focus_bar("Платон")
        self.b.press(K.ARROW_DOWN)
        self.wait_open("Платон")
        self.wait_focus("menuitem", "Тетраэдр")
        for key, name in [(K.ARROW_DOWN, "Гексаэдр"), (K.END, "Икосаэдр"),
                          (K.ARROW_DOWN, "Тетраэдр"), (K.ARROW_UP, "Икосаэдр"),
                          (K.HOME, "Тетраэдр"), (K.ARROW_DOWN, "Гексаэдр"),
                          (K.ARROW_DOWN, "Октаэдр"), (K.ARROW_DOWN, "Додекаэдр")]:
            with self.subTest(key=repr(key), to=name):
                self.b.press(key)
                self.wait_focus("menuitem", name)
        self.b.press(K.ENTER)
        self.wait_closed()
        self.b.wait_hook(lambda h: h["solid"] == 3, "the dodecahedron chosen with Enter")
        self.assert_picture([("Платон", "Додекаэдр")], "dodecahedron by keyboard")
        # Escape closes the drop-down, gives the focus back to its bar item, and does not end
        # the program.
        self.focus_bar("Цвет")
        self.b.press(K.ENTER)
        self.wait_open("Цвет")
        self.wait_focus("menuitem", "Красный")
        self.b.press(K.ESCAPE)
        self.wait_closed()
        self.wait_focus("menuitem", "Цвет")
        frames = self.b.hook()["frames"]
        self.b.wait_frames(2, since=frames)
        self.assertFalse(self.b.hook()["ended"], "Escape in a menu ended the program")
        # Up opens the drop-down on its last item; right and left go on to the neighbours' menus.
        self.b.press(K.ARROW_UP)
        self.wait_open("Цвет")
        self.wait_focus("menuitem", "Фиолетовый")
        self.b.press(K.ARROW_RIGHT)
        self.wait_open("Материал")
        self.b.press(K.ARROW_LEFT)
        self.b.press(K.ARROW_LEFT)
        self.wait_open("Платон")
        self.b.press(K.ESCAPE)
        self.wait_closed()
        self.assertEqual(self.b.hook()["colour"], -1)

    def picture_focused(self):
        return self.b.js("return document.activeElement === document.getElementById('picture');")

    def test_f10_and_alt_alone_enter_the_bar_a_chord_does_not(self):
        canvas = self.b.canvas()
        self.b.click_at(canvas["x"] + 5, canvas["y"] + 5)
        wait_until(self.picture_focused, 10, "the focus on the picture")
        # F10 on the picture opens the first menu on its first item; F10 again leaves it.
        self.b.press(K.F10)
        self.wait_open("Платон")
        self.wait_focus("menuitem", "Тетраэдр")
        self.b.press(K.F10)
        self.wait_closed()
        wait_until(self.picture_focused, 10, "the focus back on the picture after F10")
        # Alt pressed and let go alone selects the bar's first item, and leaves it again.
        self.b.press(K.ALT)
        self.wait_focus("menuitem", "Платон")
        self.assertIsNone(self.open_menu_items(), "Alt alone opened a drop-down")
        self.b.press(K.ALT)
        wait_until(self.picture_focused, 10, "the focus back on the picture after Alt")
        # Alt let go after another key (a chord, the browser's or the system's) selects nothing,
        # on the picture or on the bar.
        for chord in [(K.ALT, "x"), (K.ALT, K.SHIFT), (K.ALT, "4")]:
            with self.subTest(chord=" ".join(map(repr, chord))):
                self.b.chord(*chord)
                self.b.wait_page_time(200)
                self.assertTrue(self.picture_focused(),
                                f"the focus moved to {self.focused_name()}")
                self.assertIsNone(self.open_menu_items())
        self.b.press(K.ALT)
        self.wait_focus("menuitem", "Платон")
        self.b.press(K.ARROW_RIGHT)
        self.wait_focus("menuitem", "Цвет")
        self.b.chord(K.ALT, "x")
        self.b.wait_page_time(200)
        self.assertEqual(self.focused_name(), ("menuitem", "Цвет"), "a chord left the bar")
        self.assertFalse(self.b.hook()["ended"])

    def test_digits_choose_a_material_in_its_menu_only(self):
        self.focus_bar("Материал")
        self.b.press(K.ARROW_DOWN)
        self.wait_open("Материал")
        self.b.press("4")
        self.wait_closed()
        self.b.wait_hook(lambda h: h["material"] == 3, "material 4 from its digit")
        self.assert_picture([("Материал", "4")], "material 4 by its digit")
        # No other menu takes a digit, and outside the menus digits do nothing.
        for menu in ("Платон", "Цвет"):
            with self.subTest(menu=menu):
                self.b.click("menuitem", menu)
                self.wait_open(menu)
                self.b.press("2")
                self.b.wait_page_time(200)
                self.assertEqual(self.open_menu_items(), W.MENUS[menu])
                self.b.press(K.ESCAPE)
                self.wait_closed()
        canvas = self.b.canvas()
        self.b.click_at(canvas["x"] + 5, canvas["y"] + 5)
        self.b.press("1")
        self.b.wait_page_time(200)
        h = self.b.hook()
        self.assertEqual((h["solid"], h["colour"], h["material"]), (0, -1, 3))

    def test_digit_in_the_material_menu_opened_by_mouse(self):
        self.b.click("menuitem", "Материал")
        self.wait_open("Материал")
        self.b.press("7")
        self.wait_closed()
        self.b.wait_hook(lambda h: h["material"] == 6, "material 7 from its digit")


if __name__ == "__main__":
    W.main()
