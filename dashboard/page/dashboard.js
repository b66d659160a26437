'use strict';
// The plant overview: one tile per sensor, kept up to date from the dashboard's pushes
// over a WebSocket. Every text that comes from a sensor is set as text, never as markup.

const tiles = new Map(); // sensor name -> its tile
let trendLength = 1000;
let order = '';

function element(tag, cls, parent) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (parent) parent.appendChild(e);
  return e;
}

function number(v, digits) {
  return v === null || v === undefined ? '—' : Number(v).toFixed(digits);
}

function when(text) {
  if (!text) return '—';
  const d = new Date(text);
  return isNaN(d) ? text : d.toLocaleString();
}

// Charts only where the chart library came; without it the figures still show.
const visible = window.IntersectionObserver
  ? new IntersectionObserver(entries => {
      for (const e of entries) {
        const t = e.target.tile;
        t.visible = e.isIntersecting;
        if (t.visible && t.stale) isolated(t, () => drawTrend(t));
        if (t.visible) historyWant(t);
      }
    })
  : null;

function makeChart(canvas) {
  if (!window.Chart) return null;
  const line = (color, dash) => ({ data: [], borderColor: color, borderDash: dash,
    borderWidth: 1, pointRadius: 0 });
  return new Chart(canvas, {
    type: 'line',
    // The values, the band's two lines, the control chart's centre and limits.
    data: { datasets: [line('#1f5fa8', []), line('#c62828', [4, 3]), line('#c62828', [4, 3]),
      line('#00897b', [1, 2]), line('#00897b', [6, 3]), line('#00897b', [6, 3])] },
    options: {
      animation: false, parsing: false, normalized: true, responsive: true,
      maintainAspectRatio: false, events: [],
      scales: { x: { type: 'linear', display: false }, y: { ticks: { maxTicksLimit: 5 } } },
      plugins: { legend: { display: false }, tooltip: { enabled: false } },
    },
  });
}

function makeTile(name) {
  const t = { values: [], band: null, visible: !visible, stale: false };
  t.root = element('section', 'tile');
  t.root.dataset.name = name;
  t.root.tile = t;
  const head = element('header', null, t.root);
  element('h2', 'name', head).textContent = name;
  t.state = element('span', 'state', head);
  t.since = element('p', 'since', t.root);
  t.ident = element('p', 'ident', t.root);
  const live = element('div', 'live', t.root);
  t.gf = element('span', 'gf', live);
  t.bandText = element('span', 'band', live);
  const chartBox = element('div', 'chart', t.root);
  t.liveCanvas = element('canvas', 'trend', chartBox);
  t.chart = makeChart(t.liveCanvas);
  const figures = element('dl', 'figures', t.root);
  t.figure = {};
  for (const [key, label] of [['mean', 'mean'], ['sd', 'sd'], ['bad', 'bad'],
    ['cp', 'Cp'], ['cpk', 'Cpk'], ['fps', 'frames/s']]) {
    element('dt', null, figures).textContent = label;
    t.figure[key] = element('dd', key, figures);
  }
  const footer = element('p', 'footer', t.root);
  t.figure.count = element('span', 'count', footer);
  element('span', null, footer).textContent = ' values · last frame ';
  t.figure.last = element('span', 'last', footer);
  t.note = element('p', 'note', t.root);
  historyTile(t, name, chartBox);
  alarmTile(t);
  if (visible) visible.observe(t.root);
  return t;
}

function drawTrend(t) {
  t.stale = false;
  if (!t.chart) return;
  const [values, upper, lower] = t.chart.data.datasets;
  values.data = t.values.map((y, x) => ({ x, y }));
  const last = Math.max(t.values.length - 1, 1);
  upper.data = t.band ? [{ x: 0, y: t.band.gf + t.band.tol }, { x: last, y: t.band.gf + t.band.tol }] : [];
  lower.data = t.band ? [{ x: 0, y: t.band.gf - t.band.tol }, { x: last, y: t.band.gf - t.band.tol }] : [];
  alarmLimitLines(t, last);
  t.chart.update('none');
}

function show(t, s, whole) {
  t.root.className = 'tile ' + s.state;
  t.state.textContent = s.state;
  t.since.textContent = 'since ' + when(s.since);
  t.ident.textContent = [s.id, s.line].filter(x => x).join(' · ');
  t.gf.textContent = s.gf === null ? '—' : number(s.gf, 1);
  t.gf.className = 'gf' + (s.inBand === true ? ' in' : s.inBand === false ? ' out' : '');
  t.band = s.band;
  t.bandText.textContent = s.band
    ? 'band ' + number(s.band.gf, 1) + ' ± ' + number(s.band.tol, 1)
    : 'no band';
  const f = t.figure;
  f.mean.textContent = number(s.mean, 2);
  f.sd.textContent = number(s.sd, 3);
  f.bad.textContent = s.badPercent === null ? '—' : number(s.badPercent, 1) + ' %';
  f.fps.textContent = number(s.fps, 1);
  f.cp.textContent = number(s.cp, 2);
  f.cpk.textContent = number(s.cpk, 2);
  f.cpk.className = 'cpk' + (s.cpk === null ? '' : s.cpk < 1.0 ? ' bad' : s.cpk < 1.33 ? ' low' : '');
  f.cp.title = f.cpk.title = s.noCapability;
  f.count.textContent = s.count;
  f.last.textContent = when(s.lastFrame);
  const notes = [];
  if (s.state === 'line-lost' && s.reason) notes.push('line lost: ' + s.reason);
  if (s.noCapability) notes.push('no capability: ' + s.noCapability);
  if (s.bad > 0) notes.push(s.bad + ' messages not taken (last: ' + s.badReason + ')');
  if (s.repeats > 0) notes.push(s.repeats + ' repeated frames left out');
  t.note.textContent = notes.join('; ');
  alarmShow(t, s.rules);
  t.values = whole ? s.values : t.values.concat(s.values);
  if (t.values.length > trendLength) t.values.splice(0, t.values.length - trendLength);
  t.stale = true;
  if (t.visible) drawTrend(t);
}

// One tile's update on its own: whatever goes wrong in it (the chart library refusing a
// value) is shown on that tile, and the other tiles are updated all the same.
function isolated(t, update) {
  try {
    update();
    if (t.broken) {
      t.broken = false;
      t.root.classList.remove('broken');
    }
  } catch (e) {
    t.broken = true;
    t.root.classList.add('broken');
    t.note.textContent = 'this tile could not be shown: ' + (e && e.message ? e.message : e);
  }
}

function noticeText(m, broken) {
  const parts = [];
  if (m.ignored > 0) parts.push(m.ignored + ' messages on other topics left out');
  if (m.setAside > 0) {
    parts.push(m.setAside + ' sensors set aside for new ones (offline or silent over an hour, ' +
      'or never online)');
  }
  if (m.tooLarge > 0) parts.push(m.tooLarge + ' messages too large left out');
  if (m.dropped > 0) parts.push(m.dropped + ' messages left out while the dashboard was behind');
  parts.push(...alarmNotice(m));
  if (broken > 0) parts.push(broken + ' tiles could not be shown');
  return parts.join('; ');
}

function receive(message) {
  const m = JSON.parse(message.data);
  trendLength = m.trend;
  const whole = m.type === 'full';
  // Sensors no longer kept (a full state without them, or set aside for new ones).
  const kept = new Set(whole ? m.sensors.map(s => s.name) : m.order);
  for (const [name, t] of tiles) {
    if (!kept.has(name)) {
      t.root.remove();
      tiles.delete(name);
    }
  }
  for (const s of m.sensors) {
    let t = tiles.get(s.name);
    if (!t) {
      t = makeTile(s.name);
      tiles.set(s.name, t);
      t.band = s.band;
      t.rangeStale = true;
      historyWant(t);
    }
    isolated(t, () => show(t, s, whole));
  }
  const list = document.getElementById('tiles');
  const sorted = JSON.stringify(m.order);
  if (sorted !== order) {
    order = sorted;
    for (const name of m.order) {
      const t = tiles.get(name);
      if (t) list.appendChild(t.root);
    }
  }
  alarmList();
  document.getElementById('empty').hidden = tiles.size > 0;
  const broker = document.getElementById('broker');
  broker.textContent = m.broker.text;
  broker.className = 'broker' + (m.broker.connected ? '' : ' down');
  historyState(m.history);
  const notice = document.getElementById('notice');
  notice.textContent = noticeText(m, [...tiles.values()].filter(t => t.broken).length);
  notice.hidden = notice.textContent === '';
}

function connect() {
  const here = location.pathname.replace(/[^/]*$/, '');
  const socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') +
    location.host + here + 'live');
  const status = document.getElementById('connection');
  socket.onopen = () => {
    status.textContent = 'live';
    status.className = 'connection';
  };
  socket.onmessage = receive;
  socket.onclose = () => {
    status.textContent = 'connection to the dashboard lost: trying again';
    status.className = 'connection lost';
    setTimeout(connect, 2000);
  };
}

if (!window.Chart) {
  const notice = document.getElementById('charts');
  notice.textContent = 'Trends need the chart library (Debian package libjs-chart.js).';
  notice.hidden = false;
}
historyControls();
connect();
