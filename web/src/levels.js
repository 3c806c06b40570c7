// web/src/levels.js: the engine's playing levels as the page names them. The engine declares
// its options in its answer to "uci"; each named level is a place in the range it declares
// for UCI_Elo (or for Skill Level, when it has no UCI_Elo), so that the names follow the
// engine's own calibration.

// From the lowest level up; `place` is the fraction of the engine's declared range.
export const NAMED_LEVELS = [
  { id: 'beginner', name: 'Beginner', place: 0 },
  { id: 'casual', name: 'Casual', place: 0.2 },
  { id: 'club', name: 'Club', place: 0.4 },
  { id: 'strong', name: 'Strong', place: 0.6 },
  { id: 'expert', name: 'Expert', place: 0.8 },
];
export const FULL_STRENGTH = 'full';

// "option name UCI_Elo type spin default 3000 min 800 max 3000" into
// {name: 'UCI_Elo', type: 'spin', default: '3000', min: 800, max: 3000}; null for other lines.
export function parseOption(line) {
  const m = /^option name (.+?) type (\w+)(.*)$/.exec(line.trim());
  if (!m) return null;
  const option = { name: m[1], type: m[2] };
  const rest = m[3];
  const defaultValue = / default (.*?)(?= min | max | var |$)/.exec(rest);
  if (defaultValue) option.default = defaultValue[1];
  const min = / min (-?\d+)/.exec(rest);
  const max = / max (-?\d+)/.exec(rest);
  if (min) option.min = Number(min[1]);
  if (max) option.max = Number(max[1]);
  return option;
}

// The levels this engine offers, from its options (a Map from name to parseOption's record):
// [{id, label, settings}], the lowest first and full strength last. `settings` are the
// [option, value] pairs that put the engine at that level.
export function levelsFor(options) {
  const elo = options.get('UCI_Elo');
  const limit = options.get('UCI_LimitStrength');
  const skill = options.get('Skill Level');
  const full = { id: FULL_STRENGTH, label: 'Full strength', settings: [] };
  if (limit) full.settings.push(['UCI_LimitStrength', 'false']);
  if (skill && skill.max !== undefined) full.settings.push(['Skill Level', String(skill.max)]);
  let named = [];
  if (elo && limit && elo.min !== undefined && elo.max !== undefined) {
    named = NAMED_LEVELS.map((level) => {
      const value = Math.round(elo.min + level.place * (elo.max - elo.min));
      const settings = [['UCI_LimitStrength', 'true'], ['UCI_Elo', String(value)]];
      if (skill && skill.max !== undefined) settings.push(['Skill Level', String(skill.max)]);
      return { id: level.id, label: `${level.name} (${value})`, settings };
    });
  } else if (skill && skill.min !== undefined && skill.max !== undefined) {
    named = NAMED_LEVELS.map((level) => {
      const value = Math.round(skill.min + level.place * (skill.max - skill.min));
      return { id: level.id, label: `${level.name} (skill ${value})`, settings: [['Skill Level', String(value)]] };
    });
  }
  return [...named, full];
}
