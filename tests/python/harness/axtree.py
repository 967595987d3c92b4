"""The page's accessibility tree for an engine whose driver gives none whole (WebKit, Firefox):
computed in the page from its roles, ARIA attributes and visibility by the rules a browser
follows (WAI-ARIA roles, implicit roles of the elements this page uses, accessible names and
descriptions from aria-labelledby, aria-label and content), in the shape of Chromium's CDP
nodes (nodeId, parentId, childIds, role, name, description, properties), so the tests read every
engine's the same way. The engine's own accessibility (its computed role and name, which its
driver gives element by element) checks the nodes the tests find (see webkit.py, firefox.py).

Elements without a role of their own (div, span, ...) are left out unless they carry a live
region, a label or a tab stop, as Chromium leaves out its generic containers; their children go
to the nearest node above them. Text nodes are StaticText nodes.
"""

from harness.engine import ax_name, ax_role

# Run as a function body; returns {nodes, focused}. The elements behind the nodes are kept in
# the page (window[KEEP]) so that boxes can be asked of them later by index.
KEEP = "__platonicAxElements"

SCRIPT = r"""
const KEEP = '%s';
const CHROMIUM_ROLE = {img: 'image', presentation: null, none: null, generic: null};
const NAME_FROM_CONTENT = new Set(['button', 'link', 'menuitem', 'menuitemradio',
  'menuitemcheckbox', 'heading', 'option', 'tab', 'treeitem', 'cell', 'tooltip',
  'StaticText']);
const elements = [];
const nodes = [];

function implicitRole(e) {
  switch (e.localName) {
    case 'button': return 'button';
    case 'a': return e.hasAttribute('href') ? 'link' : null;
    case 'dialog': return 'dialog';
    case 'img': return 'image';
    case 'p': return 'paragraph';
    case 'h1': case 'h2': case 'h3': case 'h4': case 'h5': case 'h6': return 'heading';
    case 'ul': case 'ol': return 'list';
    case 'li': return 'listitem';
    case 'input': return ({checkbox: 'checkbox', radio: 'radio', button: 'button',
                           submit: 'button'})[e.type] || 'textbox';
    case 'textarea': return 'textbox';
    case 'output': return 'status';
    default: return null;
  }
}

function roleOf(e) {
  const explicit = (e.getAttribute('role') || '').trim().split(/\s+/)[0];
  const role = explicit || implicitRole(e);
  return role in CHROMIUM_ROLE ? CHROMIUM_ROLE[role] : role;
}

function hidden(e) {
  if (e.getAttribute('aria-hidden') === 'true' || e.hidden) return true;
  const s = getComputedStyle(e);
  return s.display === 'none' || (e.localName === 'dialog' && !e.open);
}

function invisible(e) {
  return getComputedStyle(e).visibility === 'hidden';
}

function collapse(text) { return (text || '').replace(/\s+/g, ' ').trim(); }

function textOf(e) {
  // The text of a subtree as a name from content: each element's own label where it has one.
  if (e.nodeType === Node.TEXT_NODE) return e.data;
  if (e.nodeType !== Node.ELEMENT_NODE) return '';
  const label = e.getAttribute('aria-label');
  if (label && label.trim()) return label;
  return [...e.childNodes].map(textOf).join('');
}

function byIds(e, attribute) {
  const ids = (e.getAttribute(attribute) || '').trim().split(/\s+/).filter(Boolean);
  return ids.map(id => document.getElementById(id)).filter(Boolean);
}

function nameOf(e, role) {
  const by = byIds(e, 'aria-labelledby');
  if (by.length) return collapse(by.map(textOf).join(' '));
  const label = e.getAttribute('aria-label');
  if (label && label.trim()) return collapse(label);
  if (e.localName === 'img') return collapse(e.getAttribute('alt'));
  if (NAME_FROM_CONTENT.has(role)) return collapse(textOf(e));
  return '';
}

function focusable(e) {
  if (e.disabled) return false;
  return e.hasAttribute('tabindex') || e.localName === 'button' || e.localName === 'input'
    || e.localName === 'textarea' || e.localName === 'select'
    || (e.localName === 'a' && e.hasAttribute('href'));
}

function properties(e, role) {
  const props = [];
  const add = (name, value) => props.push({name, value: {value}});
  const expanded = e.getAttribute('aria-expanded');
  if (expanded === 'true' || expanded === 'false') add('expanded', expanded === 'true');
  const popup = e.getAttribute('aria-haspopup');
  if (popup && popup !== 'false') add('hasPopup', popup === 'true' ? 'menu' : popup);
  if (focusable(e)) add('focusable', true);
  if (document.activeElement === e) add('focused', true);
  const live = e.getAttribute('aria-live') || (role === 'status' ? 'polite' : null);
  if (live && live !== 'off') add('live', live);
  const checked = e.getAttribute('aria-checked');
  if (checked) add('checked', checked);
  if (e.getAttribute('aria-modal') === 'true' || (e.localName === 'dialog' && e.matches(':modal')))
    add('modal', true);
  return props;
}

function keep(e) {
  elements.push(e);
  return elements.length - 1;
}

function add(node, parent) {
  node.nodeId = String(nodes.length + 1);
  node.childIds = [];
  if (parent) {
    node.parentId = parent.nodeId;
    parent.childIds.push(node.nodeId);
  }
  nodes.push(node);
  return node;
}

function nodeFor(e, role) {
  const node = {role: {type: 'role', value: role}, name: {type: 'computedString',
                value: nameOf(e, role)}, properties: properties(e, role),
                backendDOMNodeId: keep(e), ignored: false};
  const described = byIds(e, 'aria-describedby');
  if (described.length)
    node.description = {type: 'computedString', value: collapse(described.map(textOf).join(' '))};
  return node;
}

function walk(e, parent, shown) {
  for (const child of e.childNodes) {
    if (child.nodeType === Node.TEXT_NODE) {
      if (shown && child.data.trim())
        add({role: {type: 'role', value: 'StaticText'},
             name: {type: 'computedString', value: collapse(child.data)}, properties: [],
             backendDOMNodeId: keep(child), ignored: false}, parent);
      continue;
    }
    if (child.nodeType !== Node.ELEMENT_NODE || hidden(child)
        || ['script', 'style', 'noscript', 'template'].includes(child.localName)) continue;
    const visible = !invisible(child);
    let role = roleOf(child);
    if (!role && (child.hasAttribute('aria-live') || child.hasAttribute('aria-label')
                  || child.hasAttribute('tabindex')))
      role = 'generic';
    if (role && visible) walk(child, add(nodeFor(child, role), parent), visible);
    else walk(child, parent, visible);
  }
}

const root = add({role: {type: 'role', value: 'RootWebArea'},
                  name: {type: 'computedString', value: document.title}, properties: [],
                  backendDOMNodeId: keep(document), ignored: false}, null);
walk(document.body, root, true);
// The focus is on an element of the page only while the page itself has it (Tab past the last
// stop gives it to the browser's own controls, with activeElement left as it was).
// The focus is on an element of the page only while the page has it (Tab past its last stop
// gives it to the browser's own controls, activeElement left behind).
let focused = null;
const active = document.activeElement;
if (document.hasFocus() && active && active !== document.body
    && active !== document.documentElement) {
  const index = elements.indexOf(active);
  focused = index >= 0 ? nodes.find(n => n.backendDOMNodeId === index)
                       : nodeFor(active, roleOf(active) || 'generic');
}
Object.defineProperty(window, KEEP, {value: elements, configurable: true});
return {nodes, focused};
""" % KEEP

# A function body: the border box of the kept element (or text) of index arguments[0].
BOX = r"""
const target = (window['%s'] || [])[arguments[0]];
if (!target) return null;
let r;
if (target.nodeType === Node.TEXT_NODE) {
  const range = document.createRange();
  range.selectNodeContents(target);
  r = range.getBoundingClientRect();
} else {
  r = (target === document ? document.documentElement : target).getBoundingClientRect();
}
return [r.left, r.top, r.width, r.height];
""" % KEEP


# Chromium's role names for ARIA's (its tree says "image" where ARIA says "img").
CHROMIUM_ROLE = {"img": "image"}


class ComputedTree:
    """The tree, its focused node and a node's box, computed in the page (SCRIPT, BOX), for
    a driver whose engine gives no tree whole; put before the driver's base class."""

    def tree(self):
        return self.js(SCRIPT)

    def ax_nodes(self):
        return self.tree()["nodes"]

    def focused(self):
        return self.tree()["focused"]

    def box(self, node):
        found = self.js(BOX, node["backendDOMNodeId"])
        if found is None:
            raise AssertionError(f"the node {ax_role(node)} {ax_name(node)!r} is gone")
        return tuple(found)
