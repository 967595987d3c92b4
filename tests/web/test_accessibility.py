#!/usr/bin/env python3
"""The page as a screen reader reads it, from Chromium's accessibility tree (CDP
Accessibility.getFullAXTree): the picture an image with the desktop window's name and
description, kept up to date and announced politely; the menubar and its items; the title, the
language and the About dialog."""

from harness import browser as B
import webcase as W
from harness.processes import wait_until


class AccessibilityTest(W.PageCase):

    def picture_text(self):
        node = self.b.find("image")
        return B.ax_name(node), B.ax_description(node)

    def test_picture_is_an_image_named_and_described_as_on_the_desktop(self):
        self.assertEqual(self.picture_text(), self.expected_text([]))
        chosen = []
        for menu, item in [("Платон", "Додекаэдр"), ("Цвет", "Зеленый"), ("Материал", "4"),
                           ("Платон", "Икосаэдр")]:
            with self.subTest(menu=menu, item=item):
                self.choose(menu, item)
                chosen.append((menu, item))
                want = self.expected_text(chosen)
                wait_until(lambda: self.picture_text() == want, 10,
                           f"the picture's text {want} (it is {self.picture_text()})")
                # The change is announced in a polite live region, in words of the new text.
                region = self.b.find_all("status") + [
                    n for n in self.b.ax_nodes() if B.ax_prop(n, "live") == "polite"]
                self.assertTrue(region, "no polite live region")
                self.assertTrue(all(B.ax_prop(n, "live") in ("polite", None) for n in region))
                wait_until(lambda: want[1] in (self.b.element_text("announce") or ""), 10,
                           f"{want[1]!r} announced in #announce "
                           f"(it says {self.b.element_text('announce')!r})")

    def test_menubar_and_its_items(self):
        bar = self.b.find("menubar")
        nodes = {n["nodeId"]: n for n in self.b.ax_nodes()}
        items = [nodes[c] for c in bar.get("childIds", []) if c in nodes]
        self.assertEqual([(B.ax_role(n), B.ax_name(n)) for n in items],
                         [("menuitem", name) for name in W.BAR])
        for node in items[:3]:
            self.assertEqual(B.ax_prop(node, "hasPopup"), "menu", B.ax_name(node))
            self.assertFalse(B.ax_prop(node, "expanded"), B.ax_name(node))
        self.assertIn(B.ax_prop(items[3], "hasPopup"), (None, "false"))
        # The bar is focusable as one stop: exactly one of its items is in the tab order.
        self.assertTrue(all(B.ax_prop(n, "focusable") for n in items))
        tab_stops = self.b.js("""
            return [...document.querySelectorAll('[role=menubar] [role^=menuitem]')]
                .filter(e => !e.closest('[role=menu]') && e.tabIndex >= 0).length;""")
        self.assertEqual(tab_stops, 1, "bar items in the tab order")
        for menu, captions in W.MENUS.items():
            with self.subTest(menu=menu):
                self.b.click("menuitem", menu)
                node = wait_until(lambda: (lambda n: n if B.ax_prop(n, "expanded") else None)(
                    self.b.find("menuitem", menu)), 10, f"{menu} expanded")
                self.assertTrue(B.ax_prop(node, "expanded"))
                menus = self.b.find_all("menu")
                self.assertEqual(len(menus), 1)
                everything = {n["nodeId"]: n for n in self.b.ax_nodes()}
                names = [B.ax_name(everything[c]) for c in menus[0].get("childIds", [])
                         if c in everything and B.ax_role(everything[c]) in W.ITEM_ROLES]
                self.assertEqual(names, captions)
                self.b.press(B.KEYS.ESCAPE)
                wait_until(lambda: not self.b.find_all("menu"), 10, f"{menu} closed")

    def test_title_language_and_about(self):
        self.assertEqual(self.b.title(), "Платоновы тела")
        self.assertTrue(self.b.js("return document.documentElement.lang").startswith("ru"))
        # The favicon is a picture the browser can show.
        self.assertTrue(self.b.js_async("""
            const done = arguments[arguments.length - 1];
            const link = document.querySelector('link[rel~=icon]');
            if (!link) { done(false); return; }
            const img = new Image();
            img.onload = () => done(img.naturalWidth > 0);
            img.onerror = () => done(false);
            img.src = link.href;"""), "no favicon the browser can load")
        self.assertEqual(self.b.find_all("dialog"), [], "About shown at the start")
        self.b.click("menuitem", "О программе...")
        dialog = self.b.find("dialog")
        self.assertEqual(B.ax_name(dialog), "О программе...")
        texts = [B.ax_name(n) for n in self.b.ax_nodes() if B.ax_role(n) == "StaticText"]
        for line in ("Демонстрационная программа по геометрии.",
                     "Тема: Многогранники. Платоновы тела."):
            self.assertTrue(any(line in (t or "") for t in texts), f"{line!r} not in the tree")


if __name__ == "__main__":
    W.main()
