// MathJax writes SVG for browsers. The renderer on our side (SVG Tiny 1.2) has no nested <svg>,
// no clipping and no CSS, so the few places that rely on them are rewritten here.
import { SVGmo } from 'mathjax-full/js/output/svg/Wrappers/mo.js';

const VFUZZ = 0.1;
const HFUZZ = 0.1;

// The ink extent of a glyph path (absolute commands, as MathJax's fonts use), in font units.
const inkCache = new Map();
function inkBox(path) {
  if (inkCache.has(path)) return inkCache.get(path);
  const tokens = path.match(/[A-Za-z]|-?\d*\.?\d+(?:e-?\d+)?/g) || [];
  let minX = Infinity, maxX = -Infinity, minY = Infinity, maxY = -Infinity;
  let command = 'M';
  let coordinate = 0;
  for (const token of tokens) {
    if (/[A-Za-z]/.test(token)) { command = token.toUpperCase(); coordinate = 0; continue; }
    const value = parseFloat(token);
    const isX = command === 'H' || (command !== 'V' && coordinate % 2 === 0);
    if (command === 'V' || (!isX)) { minY = Math.min(minY, value); maxY = Math.max(maxY, value); }
    else { minX = Math.min(minX, value); maxX = Math.max(maxX, value); }
    coordinate++;
  }
  const box = isFinite(minX) && isFinite(minY) ? { minX: minX / 1000, maxX: maxX / 1000, minY: minY / 1000, maxY: maxY / 1000 } : null;
  inkCache.set(path, box);
  return box;
}

function glyphPath(wrapper, n, v) {
  const data = wrapper.getChar(n, v);
  return data && data[3] && data[3].p ? data[3].p : null;
}

// Stretch the extender's ink exactly over the gap instead of clipping a larger copy.
SVGmo.prototype.addExtV = function (n, v, H, D, T, B, W) {
  if (!n) return;
  T = Math.max(0, T - VFUZZ);
  B = Math.max(0, B - VFUZZ);
  const [h, d, w] = this.getChar(n, v);
  const Y = H + D - T - B;
  if (Y <= 0) return;
  const path = glyphPath(this, n, v);
  const ink = path ? inkBox(path) : null;
  const bottom = ink ? ink.minY : -d;
  const top = ink ? ink.maxY : h;
  if (top - bottom <= 0) return;
  const s = Y / (top - bottom);
  const group = this.svg('g', {
    transform: 'translate(' + this.fixed((W - w) / 2) + ',' + this.fixed(B - D - bottom * s) + ') scale(1,' + this.jax.fixed(s) + ')'
  });
  this.addGlyph(n, v, 0, 0, group);
  this.adaptor.append(this.element, group);
};

SVGmo.prototype.addExtH = function (n, v, W, L, R, x) {
  if (x === undefined) x = 0;
  if (!n) return;
  R = Math.max(0, R - HFUZZ);
  L = Math.max(0, L - HFUZZ);
  const w = this.getChar(n, v)[2];
  const X = W - L - R;
  if (X <= 0) return;
  const path = glyphPath(this, n, v);
  const ink = path ? inkBox(path) : null;
  const left = ink ? ink.minX : 0;
  const right = ink ? ink.maxX : w;
  if (right - left <= 0) return;
  const s = X / (right - left);
  const group = this.svg('g', {
    transform: 'translate(' + this.fixed(x + L - left * s) + ',0) scale(' + this.jax.fixed(s) + ',1)'
  });
  this.addGlyph(n, v, 0, 0, group);
  this.adaptor.append(this.element, group);
};

// Table rules and frames take their look from MathJax's style sheet; write it on them.
export function applyRuleStyles(adaptor, node) {
  const stack = [node];
  while (stack.length) {
    const element = stack.pop();
    const kind = adaptor.kind(element);
    if (kind === 'line' || kind === 'rect') {
      const line = adaptor.getAttribute(element, 'data-line');
      const frame = adaptor.getAttribute(element, 'data-frame');
      if (line || frame) {
        adaptor.setAttribute(element, 'stroke-width', '70');
        adaptor.setAttribute(element, 'fill', 'none');
        adaptor.setAttribute(element, 'stroke', 'currentColor');
        const style = line || frame;
        if (style === 'd') adaptor.setAttribute(element, 'stroke-dasharray', '140');
        if (style === 't') { adaptor.setAttribute(element, 'stroke-dasharray', '0,140'); adaptor.setAttribute(element, 'stroke-linecap', 'round'); }
      }
    }
    for (const child of adaptor.childNodes(element)) {
      if (adaptor.kind(child) !== '#text') stack.push(child);
    }
  }
}
