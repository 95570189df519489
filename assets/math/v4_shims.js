// Gaps of the JavaScript engine the typesetter runs in, filled before MathJax loads.

// Its Array.from(string) splits characters outside the Basic Multilingual Plane into lone
// surrogates; MathJax relies on it to walk TeX by code point.
const arrayFrom = Array.from;
Array.from = function (items, mapFn, thisArg) {
  if (typeof items === 'string') {
    const out = [];
    for (const ch of items) out.push(ch);
    return mapFn ? out.map(mapFn, thisArg) : out;
  }
  return arrayFrom.apply(Array, arguments);
};
