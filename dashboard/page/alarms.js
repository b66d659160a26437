'use strict';
// The run rules on the page: each tile says what its parts are judged by (the control
// limits and where they came from, or the first parts gathered so far) and its gravest
// alarm going; the list above the tiles holds every sensor's alarms worst first: those
// going, the gravest rule first and then the newest, then those cleared, the newest
// first. Every text from the dashboard is set as text.

// The rules, gravest first: as the dashboard orders them.
const alarmSeverity = [1, 5, 2, 3, 6, 8, 4, 7];
// Rows of the list at most; the rest are counted.
const alarmListLimit = 50;
let alarmShown = '';

function alarmClock(text) {
  const d = new Date(text);
  return isNaN(d) ? String(text) : d.toLocaleTimeString();
}

function alarmWorse(a, b) {
  if (a.active !== b.active) return a.active ? -1 : 1;
  if (a.active) {
    const s = alarmSeverity.indexOf(a.rule) - alarmSeverity.indexOf(b.rule);
    return s !== 0 ? s : String(b.time).localeCompare(String(a.time));
  }
  return String(b.cleared && b.cleared.time).localeCompare(String(a.cleared && a.cleared.time));
}

// The parts of a tile that show the rules, under its identification.
function alarmTile(t) {
  t.alarm = element('p', 'alarm');
  t.limits = element('p', 'limits');
  t.root.insertBefore(t.limits, t.ident.nextSibling);
  t.root.insertBefore(t.alarm, t.limits);
  t.rules = null;
}

function alarmLimitsText(r) {
  if (r.limits) {
    const l = r.limits;
    const from = l.source === 'message' ? 'limits message' : 'first ' + l.n + ' parts';
    return 'control limits ' + number(l.lcl, 2) + ' … ' + number(l.ucl, 2) + ', centre ' +
      number(l.centre, 2) + ' (' + from + '; rules ' +
      (l.rules.length ? l.rules.join(', ') : 'none') + ')';
  }
  if (r.baseline) {
    return 'control limits from the first ' + r.baseline.needed + ' parts: ' +
      r.baseline.parts + ' so far' + (r.baseline.problem ? ' (' + r.baseline.problem + ')' : '');
  }
  return 'no control limits (pelko-cli set-limits gives them)';
}

// A sensor's rules as the dashboard sent them; an update without them keeps the last.
function alarmShow(t, rules) {
  if (rules) t.rules = rules;
  const r = t.rules;
  if (!r) return;
  const going = r.alarms.filter(a => a.active);
  if (going.length > 0) {
    t.alarm.textContent = 'ALARM ' + going[0].text +
      (going.length > 1 ? ' (and ' + (going.length - 1) + ' more)' : '');
    t.alarm.className = 'alarm going';
  } else if (r.alarms.length > 0) {
    const last = r.alarms[0];
    t.alarm.textContent = 'last alarm ' + last.text + ', cleared ' + alarmClock(last.cleared.time);
    t.alarm.className = 'alarm cleared';
  } else {
    t.alarm.textContent = '';
    t.alarm.className = 'alarm';
  }
  t.root.classList.toggle('alarmed', going.length > 0);
  t.limits.textContent = alarmLimitsText(r);
}

// The control limits on a tile's trend, from its first value to its last.
function alarmLimitLines(t, last) {
  const l = t.rules && t.rules.limits;
  const line = y => (l ? [{ x: 0, y }, { x: last, y }] : []);
  const [, , , centre, ucl, lcl] = t.chart.data.datasets;
  centre.data = line(l && l.centre);
  ucl.data = line(l && l.ucl);
  lcl.data = line(l && l.lcl);
}

// The list of every tile's alarms, made anew only when what it shows changed.
function alarmList() {
  const rows = [];
  for (const [name, t] of tiles) {
    if (t.rules) for (const a of t.rules.alarms) rows.push({ name, a });
  }
  rows.sort((x, y) => alarmWorse(x.a, y.a) || x.name.localeCompare(y.name));
  const going = rows.filter(r => r.a.active).length;
  const key = JSON.stringify(rows.slice(0, alarmListLimit).map(r =>
    [r.name, r.a.rule, r.a.part, r.a.active])) + rows.length;
  const box = document.getElementById('alarmBox');
  box.hidden = ![...tiles.values()].some(t => t.rules);
  box.className = 'alarmBox' + (going > 0 ? ' going' : '');
  if (key === alarmShown) return;
  alarmShown = key;
  document.getElementById('alarmCount').textContent = rows.length === 0 ? 'none' :
    going + ' going, ' + (rows.length - going) + ' cleared';
  const list = document.getElementById('alarmList');
  list.replaceChildren();
  for (const { name, a } of rows.slice(0, alarmListLimit)) {
    const li = element('li', a.active ? 'going' : 'cleared', list);
    li.dataset.name = name;
    element('span', 'word', li).textContent = a.active ? 'ALARM' : 'cleared';
    element('span', 'sensor', li).textContent = name;
    element('span', 'text', li).textContent = a.text;
    if (!a.active) {
      element('span', 'clearedAt', li).textContent =
        'cleared ' + alarmClock(a.cleared.time) + ' (' + a.cleared.why + ')';
    }
    li.onclick = () => {
      const t = tiles.get(name);
      if (t) t.root.scrollIntoView({ block: 'nearest' });
    };
  }
  const more = document.getElementById('alarmMore');
  more.hidden = rows.length <= alarmListLimit;
  more.textContent = (rows.length - alarmListLimit) + ' more not listed';
}

// What the page says of the alarms for the broker.
function alarmNotice(m) {
  const a = m.alarmTopic;
  const parts = [];
  if (!a) return parts;
  if (a.dropped > 0) parts.push(a.dropped + ' alarm messages dropped while the broker did not take them');
  if (a.problem && a.waiting > 0) parts.push(a.waiting + ' alarm messages wait for the broker (' + a.problem + ')');
  return parts;
}
