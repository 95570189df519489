// The visual runtime: renders one package the host boots it with (a self-contained bundle or
// a chart option), reports "ready" and the content height, forwards wheel scrolling the page
// does not use, and follows the theme colours the host hands in.
(function () {
  'use strict';

  var state = {
    visualId: null,
    chart: null,
    theme: null,
    option: null,
    disposeHandlers: [],
    lastHeight: -1,
    observer: null,
    disposed: false
  };
  var nonce = (document.currentScript && document.currentScript.nonce) || '';

  function post(message) {
    if (state.disposed && message.type !== 'log')
      return;
    try {
      window.orvaneHost.callHandler('orvane_visual', message);
    } catch (e) {
      // No host (opened on its own): nothing to report to.
    }
  }

  function send(type, members) {
    var message = { visualId: state.visualId, type: type };
    for (var key in members)
      message[key] = members[key];
    post(message);
  }

  function contentHeight() {
    var root = document.getElementById('orvane-visual-root');
    return Math.ceil(root ? root.getBoundingClientRect().height : document.documentElement.scrollHeight);
  }

  function reportHeight() {
    var height = contentHeight();
    if (height === state.lastHeight)
      return;
    state.lastHeight = height;
    send('height', { value: height });
  }

  function watchHeight() {
    var root = document.getElementById('orvane-visual-root');
    if (typeof ResizeObserver === 'function') {
      state.observer = new ResizeObserver(function () {
        reportHeight();
        if (state.chart)
          state.chart.resize();
      });
      state.observer.observe(root);
    }
    window.addEventListener('resize', function () {
      if (state.chart)
        state.chart.resize();
      reportHeight();
    });
  }

  // Wheel turns that nothing in the page used (a chart's zoom calls preventDefault) scroll
  // the conversation instead.
  function forwardWheel() {
    window.addEventListener('wheel', function (event) {
      if (event.defaultPrevented || state.disposed)
        return;
      var delta = event.deltaY;
      if (event.deltaMode === 1)
        delta *= 16;
      else if (event.deltaMode === 2)
        delta *= window.innerHeight;
      if (delta !== 0)
        send('scroll', { deltaY: delta });
    }, { passive: true });
  }

  // Colours of the app's theme for charts: text, axes, split lines, tooltip and a palette.
  function chartTheme(theme) {
    if (!theme)
      return undefined;
    return {
      color: theme.palette,
      backgroundColor: 'transparent',
      textStyle: { color: theme.text },
      title: { textStyle: { color: theme.text }, subtextStyle: { color: theme.muted } },
      legend: { textStyle: { color: theme.muted } },
      tooltip: {
        backgroundColor: theme.surface,
        borderColor: theme.line,
        textStyle: { color: theme.text }
      },
      categoryAxis: {
        axisLine: { lineStyle: { color: theme.line } },
        axisTick: { lineStyle: { color: theme.line } },
        axisLabel: { color: theme.muted },
        splitLine: { lineStyle: { color: [theme.grid] } }
      },
      valueAxis: {
        axisLine: { lineStyle: { color: theme.line } },
        axisTick: { lineStyle: { color: theme.line } },
        axisLabel: { color: theme.muted },
        splitLine: { lineStyle: { color: [theme.grid] } }
      },
      timeAxis: {
        axisLine: { lineStyle: { color: theme.line } },
        axisLabel: { color: theme.muted },
        splitLine: { lineStyle: { color: [theme.grid] } }
      },
      logAxis: {
        axisLine: { lineStyle: { color: theme.line } },
        axisLabel: { color: theme.muted },
        splitLine: { lineStyle: { color: [theme.grid] } }
      }
    };
  }

  function applyPageColours() {
    var theme = state.theme;
    if (!theme)
      return;
    document.documentElement.style.colorScheme = theme.dark ? 'dark' : 'light';
    document.body.style.color = theme.text;
  }

  // Remote images in an option are not fetched (the page may load nothing); inline data
  // images still draw.
  function withoutRemoteImages(value) {
    if (typeof value === 'string') {
      var lower = value.toLowerCase();
      if (lower.indexOf('image://') === 0 && lower.indexOf('image://data:') !== 0)
        return 'rect';
      return value;
    }
    if (Array.isArray(value))
      return value.map(withoutRemoteImages);
    if (value && typeof value === 'object') {
      var copy = {};
      for (var key in value)
        copy[key] = withoutRemoteImages(value[key]);
      return copy;
    }
    return value;
  }

  function renderChart(payload) {
    if (typeof echarts === 'undefined')
      throw new Error('the charting library is missing');
    var root = document.getElementById('orvane-visual-root');
    var box = document.createElement('div');
    box.id = 'orvane-visual-chart';
    var height = Number(payload.estimatedHeight);
    box.style.height = (isFinite(height) && height > 0 ? Math.min(Math.max(height, 80), 1200) : 320) + 'px';
    root.appendChild(box);
    state.option = withoutRemoteImages(payload.option || {});
    state.chart = echarts.init(box, chartTheme(state.theme), { renderer: 'canvas' });
    state.chart.on('click', function (params) {
      send('event', { name: 'click', payload: { seriesName: params.seriesName, name: params.name, value: params.value } });
    });
    state.chart.on('finished', reportHeight);
    state.chart.setOption(state.option);
  }

  function renderLocal(payload) {
    var root = document.getElementById('orvane-visual-root');
    var style = document.createElement('style');
    style.textContent = String(payload.css || '');
    document.head.appendChild(style);
    root.innerHTML = String(payload.html || '');
    // What the package's own script sees: its data, its interactions, and a way to talk to
    // the host and to be told when it goes away.
    window.OrvaneVisual = Object.freeze({
      visualId: state.visualId,
      data: payload.data || {},
      interactions: payload.interactions || [],
      theme: state.theme || {},
      post: function (type, members) { send(String(type), members || {}); },
      onDispose: function (handler) {
        if (typeof handler === 'function')
          state.disposeHandlers.push(handler);
      }
    });
    var script = document.createElement('script');
    script.nonce = nonce;
    script.textContent = String(payload.js || '');
    var failed = null;
    var onError = function (event) { failed = event.error || new Error(event.message); };
    window.addEventListener('error', onError);
    document.body.appendChild(script);
    window.removeEventListener('error', onError);
    if (failed)
      throw failed;
  }

  window.OrvaneVisualBoot = function (payload) {
    if (typeof payload === 'string')
      payload = JSON.parse(payload);
    state.visualId = String(payload.visualId);
    applyPageColours();
    watchHeight();
    forwardWheel();
    if (payload.kind === 'echarts_spec')
      renderChart(payload);
    else
      renderLocal(payload);
    reportHeight();
    send('ready', {});
  };

  window.OrvaneVisualCommand = function (command) {
    if (!command || typeof command !== 'object')
      return;
    if (command.type === 'theme') {
      state.theme = command.theme || null;
      applyPageColours();
      if (state.chart && state.option) {
        state.chart.dispose();
        var box = document.getElementById('orvane-visual-chart');
        state.chart = echarts.init(box, chartTheme(state.theme), { renderer: 'canvas' });
        // New colours, same chart: no entry animation again.
        state.chart.setOption(Object.assign({}, state.option, { animation: false }));
      }
    } else if (command.type === 'dispose') {
      if (state.disposed)
        return;
      state.disposeHandlers.forEach(function (handler) {
        try { handler(); } catch (e) { /* the page is going away anyway */ }
      });
      state.disposed = true;
      if (state.observer)
        state.observer.disconnect();
      if (state.chart)
        state.chart.dispose();
      state.chart = null;
    } else if (command.type === 'snapshot') {
      // The chart's last frame as an image, for the host to show while no view is live.
      return state.chart ? state.chart.getDataURL({ type: 'png', pixelRatio: window.devicePixelRatio || 1 }) : '';
    }
  };
})();
