// The math typesetter bundle: TeX in, one <svg> out. Loaded once into a JavaScript engine on
// the typesetting thread; nothing here is fetched at run time.
import './v4_shims.js';
import { mathjax } from 'mathjax-full/js/mathjax.js';
import { TeX } from 'mathjax-full/js/input/tex.js';
import { SVG } from 'mathjax-full/js/output/svg.js';
import { liteAdaptor } from 'mathjax-full/js/adaptors/liteAdaptor.js';
import { RegisterHTMLHandler } from 'mathjax-full/js/handlers/html.js';
import { applyRuleStyles } from './qtsvg_fixes.js';
import { usePlainAttributes } from './fast_attributes.js';

import 'mathjax-full/js/input/tex/base/BaseConfiguration.js';
import 'mathjax-full/js/input/tex/ams/AmsConfiguration.js';
import 'mathjax-full/js/input/tex/newcommand/NewcommandConfiguration.js';
import 'mathjax-full/js/input/tex/boldsymbol/BoldsymbolConfiguration.js';
import 'mathjax-full/js/input/tex/braket/BraketConfiguration.js';
import 'mathjax-full/js/input/tex/cancel/CancelConfiguration.js';
import 'mathjax-full/js/input/tex/cases/CasesConfiguration.js';
import 'mathjax-full/js/input/tex/centernot/CenternotConfiguration.js';
import 'mathjax-full/js/input/tex/color/ColorConfiguration.js';
import 'mathjax-full/js/input/tex/enclose/EncloseConfiguration.js';
import 'mathjax-full/js/input/tex/extpfeil/ExtpfeilConfiguration.js';
import 'mathjax-full/js/input/tex/gensymb/GensymbConfiguration.js';
import 'mathjax-full/js/input/tex/mathtools/MathtoolsConfiguration.js';
import 'mathjax-full/js/input/tex/mhchem/MhchemConfiguration.js';
import 'mathjax-full/js/input/tex/physics/PhysicsConfiguration.js';
import 'mathjax-full/js/input/tex/textcomp/TextcompConfiguration.js';
import 'mathjax-full/js/input/tex/textmacros/TextMacrosConfiguration.js';
import 'mathjax-full/js/input/tex/upgreek/UpgreekConfiguration.js';
import 'mathjax-full/js/input/tex/unicode/UnicodeConfiguration.js';
import 'mathjax-full/js/input/tex/bbox/BboxConfiguration.js';
import 'mathjax-full/js/input/tex/configmacros/ConfigMacrosConfiguration.js';

usePlainAttributes();
const adaptor = liteAdaptor();
RegisterHTMLHandler(adaptor);

// No noerrors/noundefined: every TeX error must raise, so the caller can show the source.
const tex = new TeX({
  packages: ['base', 'ams', 'newcommand', 'boldsymbol', 'braket', 'cancel', 'cases', 'centernot',
    'color', 'enclose', 'extpfeil', 'gensymb', 'mathtools', 'mhchem', 'physics', 'textcomp',
    'textmacros', 'upgreek', 'unicode', 'bbox', 'configmacros'],
  // A numbered tag would be laid out as a full-width table; write the label after the formula.
  macros: { tag: ['\\qquad\\text{(#1)}', 1] },
  // By default an error becomes a red message inside the formula; raise it instead.
  formatError: (jax, error) => { throw error; },
});
const svg = new SVG({ fontCache: 'none' });
const html = mathjax.document('', { InputJax: tex, OutputJax: svg });

function tex2svg(source, display) {
  tex.reset();
  let node;
  try {
    node = html.convert(String(source), { display: !!display });
  } catch (error) {
    // TeX errors are not Error objects; give the caller a message it can read.
    const id = error && error.id ? error.id : 'Error';
    throw new Error(id + ': ' + (error && error.message ? error.message : String(error)));
  }
  const root = adaptor.firstChild(node);
  applyRuleStyles(adaptor, root);
  return adaptor.outerHTML(root);
}

globalThis.tex2svg = tex2svg;
