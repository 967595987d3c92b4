"""The part of a browser driven through classic WebDriver (selenium) that Chromium's and WebKit's
drivers share: scripts, navigation, tabs and real pointer and key input (W3C actions)."""

import contextlib

from selenium.common.exceptions import JavascriptException, WebDriverException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput

from harness.engine import PageBrowser
from harness.processes import wait_until


class SeleniumBrowser(PageBrowser):
    """A PageBrowser whose `driver` is a selenium WebDriver."""

    script_errors = (JavascriptException, WebDriverException)
    driver = None

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args, timeout=60):
        self.driver.set_script_timeout(timeout)
        return self.driver.execute_async_script(script, *args)

    def open(self, url, wait_frame=True):
        self.driver.get(url)
        if wait_frame:
            self.wait_frames(1)

    def reload(self, wait_frame=True):
        self.driver.refresh()
        if wait_frame:
            self.wait_frames(1)

    def title(self):
        return self.driver.title

    def click_at(self, x, y):
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(x), int(y))
        actions.pointer_action.click()
        actions.perform()

    def move_to(self, x, y):
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(x), int(y))
        actions.perform()

    def press(self, *keys):
        chain = ActionChains(self.driver)
        for key in keys:
            chain.send_keys(key)
        chain.perform()

    def chord(self, *keys):
        chain = ActionChains(self.driver)
        for key in keys:
            chain.key_down(key)
        for key in reversed(keys):
            chain.key_up(key)
        chain.perform()

    def drag(self, start, end, steps=8):
        actions = ActionBuilder(self.driver)
        pointer = actions.pointer_action
        pointer.move_to_location(int(start[0]), int(start[1]))
        pointer.pointer_down()
        for i in range(1, steps + 1):
            pointer.move_to_location(int(start[0] + (end[0] - start[0]) * i / steps),
                                     int(start[1] + (end[1] - start[1]) * i / steps))
        pointer.pointer_up()
        actions.perform()

    def tap(self, x, y):
        finger = PointerInput(interaction.POINTER_TOUCH, "finger")
        actions = ActionBuilder(self.driver, mouse=finger)
        actions.pointer_action.move_to_location(int(x), int(y))
        actions.pointer_action.pointer_down()
        actions.pointer_action.pointer_up()
        actions.perform()

    @contextlib.contextmanager
    def in_tab(self, tab, former):
        """The block runs in the tab `tab`, given whether that tab is still open; the tab is
        closed afterwards (if the page has not closed it) and `former` is current again."""
        try:
            yield lambda: tab in self.driver.window_handles
        finally:
            if tab in self.driver.window_handles:
                self.driver.close()
            self.driver.switch_to.window(former)

    @contextlib.contextmanager
    def lone_tab(self, url):
        # A new window (a tab behind the current one would be hidden) whose about:blank the page
        # replaces instead of following, so the page is its one entry.
        former = self.driver.current_window_handle
        self.driver.switch_to.new_window("window")
        tab = self.driver.current_window_handle
        self.driver.execute_script("location.replace(arguments[0]);", url)
        wait_until(lambda: self.driver.execute_script("return location.href;") == url, 20,
                   "the page in the lone tab")
        with self.in_tab(tab, former) as still_open:
            yield still_open

    @contextlib.contextmanager
    def other_tab(self):
        page = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        try:
            yield
        finally:
            self.driver.close()
            self.driver.switch_to.window(page)
