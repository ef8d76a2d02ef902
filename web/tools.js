// The command line's tools on the page: check, EVN, solve, explain and find, answered by the
// number model as loknummer answers them (its standard output, and its messages beside it).

// What loknummer writes for command on input: out (standard output) and err (its messages,
// without the program's name in front), each as lines ending in a line break.
export function answer(model, command, input, type = 0) {
  let out = "";
  let err = "";
  switch (command) {
    case "check":
      for (const v of model.check(input)) out += `${v.number}\t${v.verdict}\n`;
      break;
    case "evn": {
      const c = model.convert(input.trim(), type);
      if (c.assumed) err += `${c.assumed}\n`;
      if (c.text) out += `${c.text}\n`;
      if (c.problem) err += `${c.problem}\n`;
      break;
    }
    case "solve": {
      const s = model.solve(input.trim(), 1000);
      if (s.problem) {
        err += `${s.problem}\n`;
        break;
      }
      for (const n of s.numbers) out += `${n}\n`;
      if (s.count > s.numbers.length)
        err += `… und ${s.count - s.numbers.length} weitere (${s.count} insgesamt)\n`;
      if (s.count === 0) err += "keine gültige Nummer passt\n";
      break;
    }
    case "explain": {
      const e = model.explain(input.trim());
      if (e.problem) err += `${e.problem}\n`;
      else out += e.text;
      break;
    }
    case "find":
      for (const f of model.find(input)) out += `${f.line}\t${f.number}\t${f.verdict}\n`;
      if (out === "") err += "keine Nummer gefunden\n";
      break;
    default:
      break;
  }
  return { out, err };
}

export function setUpTools(model) {
  const command = document.getElementById("toolCommand");
  const type = document.getElementById("toolType");
  const input = document.getElementById("toolInput");
  const output = document.getElementById("toolOutput");
  for (let t = 90; t <= 99; ++t) {
    const option = document.createElement("option");
    option.value = String(t);
    option.textContent = `${t} ${model.typeName(t)}`;
    type.append(option);
  }
  const showType = () => {
    type.hidden = command.value !== "evn";
    type.labels.forEach((l) => (l.hidden = type.hidden));
  };
  command.addEventListener("change", showType);
  showType();
  document.getElementById("toolForm").addEventListener("submit", (e) => {
    e.preventDefault();
    const a = answer(model, command.value, input.value, Number(type.value));
    output.textContent = a.out + a.err;
  });
}
