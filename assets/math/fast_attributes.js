// MathJax keeps a node's attributes in a chain of prototype objects and adds properties to
// objects that already serve as prototypes; the script engine we run in then walks its whole
// shape tree on every addition, making typesetting about ten times slower. This class gives the
// same answers with plain objects looked up in order: explicit, inherited, defaults, global.
const attributesModule = require('mathjax-full/js/core/MmlTree/Attributes.js');
const INHERIT = attributesModule.INHERIT;
const hasOwn = (object, name) => Object.prototype.hasOwnProperty.call(object, name);

class PlainAttributes {
  constructor(defaults, global) {
    this.global = global;
    this.defaults = Object.create(global);
    Object.assign(this.defaults, defaults);
    this.inherited = {};
    this.attributes = {};
  }
  set(name, value) { this.attributes[name] = value; }
  setList(list) { Object.assign(this.attributes, list); }
  get(name) {
    let value = hasOwn(this.attributes, name) ? this.attributes[name]
      : hasOwn(this.inherited, name) ? this.inherited[name] : this.defaults[name];
    if (value === INHERIT) value = this.global[name];
    return value;
  }
  getExplicit(name) { return hasOwn(this.attributes, name) ? this.attributes[name] : undefined; }
  getList(...names) {
    const values = {};
    for (const name of names) values[name] = this.get(name);
    return values;
  }
  setInherited(name, value) { this.inherited[name] = value; }
  getInherited(name) { return hasOwn(this.inherited, name) ? this.inherited[name] : this.defaults[name]; }
  getDefault(name) { return this.defaults[name]; }
  isSet(name) { return hasOwn(this.attributes, name) || hasOwn(this.inherited, name); }
  hasDefault(name) { return name in this.defaults; }
  getExplicitNames() { return Object.keys(this.attributes); }
  getInheritedNames() { return Object.keys(this.inherited); }
  getDefaultNames() { return Object.keys(this.defaults); }
  getGlobalNames() { return Object.keys(this.global); }
  getAllAttributes() { return this.attributes; }
  getAllInherited() { return this.inherited; }
  getAllDefaults() { return this.defaults; }
  getAllGlobals() { return this.global; }
}

// The node classes read the class from the module's exports when they create a node.
export function usePlainAttributes() {
  attributesModule.Attributes = PlainAttributes;
}
