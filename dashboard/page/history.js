'use strict';
// The plant's past on the page: a range (last hour, shift, day, week, or chosen) drawn on
// each tile from the dashboard's history on a time axis (mean, lowest and highest of each
// bucket, the band, status changes, alarms and their clearing), and the range as CSV. The choice stays in
// the address (#range=day), so a reload or a restarted dashboard shows the same range.

const rangeHours = { hour: 1, shift: 8, day: 24, week: 168 };
const rangeNames = { hour: 'last hour', shift: 'last shift (8 h)', day: 'last day',
  week: 'last week', chosen: 'chosen range' };
const historyView = { range: 'live', from: 0, to: 0, kept: false, queue: [], busy: false,
  timer: null };

function historyLive() {
  return historyView.range === 'live' || !historyView.kept;
}

// [from, to] in ms of the range chosen.
function historyWindow() {
  if (historyView.range === 'chosen') return [historyView.from, historyView.to];
  const to = Date.now();
  return [to - rangeHours[historyView.range] * 3600e3, to];
}

function historyReadAddress() {
  const p = new URLSearchParams(location.hash.slice(1));
  const range = p.get('range');
  historyView.range = range in rangeNames ? range : 'live';
  if (historyView.range === 'chosen') {
    historyView.from = Number(p.get('from'));
    historyView.to = Number(p.get('to'));
    if (!(historyView.to > historyView.from)) historyView.range = 'live';
  }
}

function historyWriteAddress() {
  const p = new URLSearchParams();
  if (historyView.range !== 'live') p.set('range', historyView.range);
  if (historyView.range === 'chosen') {
    p.set('from', historyView.from);
    p.set('to', historyView.to);
  }
  history.replaceState(null, '', p.toString() ? '#' + p.toString() : location.pathname);
}

// A time for a datetime-local field, in the browser's own zone.
function localInput(ms) {
  const d = new Date(ms - new Date(ms).getTimezoneOffset() * 60e3);
  return d.toISOString().slice(0, 16);
}

function historyControls() {
  const select = document.getElementById('range');
  const from = document.getElementById('from');
  const to = document.getElementById('to');
  const chosen = document.getElementById('chosen');
  historyReadAddress();
  select.value = historyView.range;
  const showChosen = () => {
    chosen.hidden = select.value !== 'chosen';
    if (!chosen.hidden && !from.value) {
      const [f, t] = historyView.range === 'chosen' ? historyWindow()
        : [Date.now() - 3600e3, Date.now()];
      from.value = localInput(f);
      to.value = localInput(t);
    }
  };
  showChosen();
  select.onchange = () => {
    showChosen();
    if (select.value !== 'chosen') historyChoose(select.value);
  };
  document.getElementById('apply').onclick = () => {
    const f = new Date(from.value).getTime();
    const t = new Date(to.value).getTime();
    const note = document.getElementById('rangeNote');
    if (!(t > f)) {
      note.textContent = 'the range must end after it begins';
      return;
    }
    note.textContent = '';
    historyView.from = f;
    historyView.to = t;
    historyChoose('chosen');
  };
}

function historyChoose(range) {
  historyView.range = range;
  historyWriteAddress();
  historyRefresh();
}

// What the dashboard says of its history: whether one is kept, and how it stands.
function historyState(h) {
  const wasKept = historyView.kept;
  historyView.kept = !!(h && h.kept);
  document.getElementById('rangeBox').hidden = !historyView.kept;
  const text = document.getElementById('historyText');
  text.textContent = h ? h.text : '';
  text.className = 'history' + (h && h.text.startsWith('history not written') ? ' down' : '');
  if (historyView.kept !== wasKept) historyRefresh();
}

function makeRangeChart(canvas) {
  if (!window.Chart) return null;
  const line = (color, dash, fill) => ({ data: [], borderColor: color, borderDash: dash,
    borderWidth: 1, pointRadius: 0, fill, backgroundColor: '#1f5fa822', spanGaps: false });
  const clock = v => {
    const d = new Date(v);
    const [f, t] = historyWindow();
    return t - f > 2 * 86400e3 ? d.toLocaleDateString([], { month: 'numeric', day: 'numeric' }) +
      ' ' + d.toLocaleTimeString([], { hour: '2-digit' }) :
      d.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' });
  };
  return new Chart(canvas, {
    type: 'line',
    data: { datasets: [line('#1f5fa8', [], false), line('#1f5fa855', [], '-1'),
      line('#1f5fa855', [], false), line('#c62828', [4, 3], false),
      line('#c62828', [4, 3], false),
      { data: [], type: 'scatter', pointRadius: 4, pointStyle: 'triangle',
        backgroundColor: '#c62828', borderColor: '#c62828' },
      { data: [], type: 'scatter', pointRadius: 3, pointStyle: 'rectRot',
        backgroundColor: '#e06c00', borderColor: '#e06c00' },
      { data: [], type: 'scatter', pointRadius: 4, pointStyle: 'triangle', rotation: 180,
        backgroundColor: '#2e9d48', borderColor: '#2e9d48' }] },
    options: {
      animation: false, parsing: false, normalized: true, responsive: true,
      maintainAspectRatio: false, events: [],
      scales: { x: { type: 'linear', ticks: { maxTicksLimit: 5, callback: clock } },
        y: { ticks: { maxTicksLimit: 5 } } },
      plugins: { legend: { display: false }, tooltip: { enabled: false } },
    },
  });
}

// The parts of a tile that show its range.
function historyTile(t, name, chartBox) {
  t.rangeCanvas = element('canvas', 'range', chartBox);
  t.rangeCanvas.hidden = true;
  t.rangeChart = makeRangeChart(t.rangeCanvas);
  t.range = element('p', 'range', t.root);
  t.rangeText = element('span', 'rangeText', t.range);
  t.csv = element('a', 'csv', t.range);
  t.csv.textContent = 'CSV';
  t.csv.hidden = true;
  t.name = name;
  t.rangeData = null;
  t.rangeStale = false;
  historyShowMode(t);
}

function historyShowMode(t) {
  const live = historyLive();
  if (t.liveCanvas) t.liveCanvas.hidden = !live;
  t.rangeCanvas.hidden = live;
  t.range.hidden = live;
}

function historyQuery(t, from, to, csv) {
  const p = new URLSearchParams({ sensor: t.name, from: Math.floor(from), to: Math.ceil(to) });
  if (!csv) p.set('points', Math.max(10, Math.min(2000, t.rangeCanvas.clientWidth || 600)));
  return (csv ? 'history.csv?' : 'history?') + p.toString();
}

// Every tile on show asks again, one request at a time.
function historyRefresh() {
  clearTimeout(historyView.timer);
  historyView.timer = null;
  historyView.queue = [];
  for (const t of tiles.values()) {
    historyShowMode(t);
    t.rangeStale = !historyLive();
    if (t.rangeStale && t.visible) historyView.queue.push(t);
  }
  historyNext();
  // A range that ends now moves on.
  if (!historyLive() && historyView.range !== 'chosen') {
    historyView.timer = setTimeout(historyRefresh, 30e3);
  }
}

// A tile that came into view, or came new.
function historyWant(t) {
  if (historyLive() || !t.rangeStale || historyView.queue.includes(t)) return;
  historyView.queue.push(t);
  historyNext();
}

async function historyNext() {
  if (historyView.busy) return;
  const t = historyView.queue.shift();
  if (!t) return;
  historyView.busy = true;
  const [from, to] = historyWindow();
  const what = rangeNames[historyView.range];
  try {
    const reply = await fetch(historyQuery(t, from, to, false));
    const body = await reply.text();
    if (!reply.ok) throw new Error(body.trim() || reply.statusText);
    t.rangeData = JSON.parse(body);
    t.rangeStale = false;
    historyDraw(t, what);
  } catch (e) {
    t.rangeText.textContent = what + ': ' + e.message;
  }
  t.csv.href = historyQuery(t, from, to, true);
  t.csv.hidden = false;
  historyView.busy = false;
  historyNext();
}

function historyDraw(t, what) {
  const r = t.rangeData;
  let count = 0, bad = 0, sum = 0, lo = Infinity, hi = -Infinity;
  for (const [, n, mean, min, max, b] of r.buckets) {
    count += n; bad += b; sum += mean * n;
    lo = Math.min(lo, min); hi = Math.max(hi, max);
  }
  const alarms = r.events.filter(e => e.kind === 'alarm');
  const changes = r.events.filter(e => e.kind === 'status');
  const cleared = r.events.filter(e => e.kind === 'cleared');
  const parts = [what + ': ' + count + ' values'];
  if (count > 0) {
    parts.push('mean ' + number(sum / count, 2), 'lowest ' + number(lo, 1),
      'highest ' + number(hi, 1), bad + ' bad');
  }
  parts.push(alarms.length + (r.eventsCut ? '+' : '') + ' alarms (' + cleared.length +
    ' cleared)', changes.length + ' status changes');
  if (r.step > 1) parts.push('one point per ' + r.step + ' s');
  t.rangeText.textContent = parts.join(' · ');
  t.root.dataset.rangeValues = count;
  if (!t.rangeChart) return;
  const [mean, min, max, upper, lower, alarmMarks, statusMarks, clearedMarks] =
    t.rangeChart.data.datasets;
  // A gap in the history is a gap in the lines.
  const points = (k) => {
    const out = [];
    let last = null;
    for (const b of r.buckets) {
      if (last !== null && b[0] - last > 1.5 * r.step * 1000) out.push({ x: last + 1, y: null });
      out.push({ x: b[0], y: b[k] });
      last = b[0];
    }
    return out;
  };
  mean.data = points(2);
  min.data = points(3);
  max.data = points(4);
  const band = t.band;
  upper.data = band ? [{ x: r.from, y: band.gf + band.tol }, { x: r.to, y: band.gf + band.tol }] : [];
  lower.data = band ? [{ x: r.from, y: band.gf - band.tol }, { x: r.to, y: band.gf - band.tol }] : [];
  const top = Number.isFinite(hi) ? hi : (band ? band.gf + band.tol : 0);
  alarmMarks.data = alarms.map(e => ({ x: e.t, y: Number.isFinite(e.body.value) ? e.body.value : top }));
  statusMarks.data = changes.map(e => ({ x: e.t, y: top }));
  // A clearing at the height of the alarm it ends.
  clearedMarks.data = cleared.map(e => ({ x: e.t, y: Number.isFinite(e.body.value) ? e.body.value : top }));
  t.rangeChart.options.scales.x.min = r.from;
  t.rangeChart.options.scales.x.max = r.to;
  t.rangeChart.update('none');
}
