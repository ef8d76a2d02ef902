// The message boxes: a modal box with its title ("Warnung", "Fehler", "Hinweis"), the text and
// OK, read out by screen readers as an alert; the focus goes back where the caller says.
const box = () => document.getElementById("messageBox");

function show(title, text) {
  const dialog = box();
  const back = document.activeElement;
  document.getElementById("messageTitle").textContent = title;
  document.getElementById("messageText").textContent = text;
  dialog.setAttribute("role", "alertdialog");
  return new Promise((resolve) => {
    const ok = document.getElementById("messageOk");
    const done = () => {
      ok.removeEventListener("click", close);
      dialog.removeEventListener("close", done);
      // After the browser has given the focus back to where it was, so that the caller can move it.
      // A field that gets it back that way takes no typing until its caret is placed again.
      setTimeout(() => {
        if (back instanceof HTMLInputElement || back instanceof HTMLTextAreaElement) {
          back.focus();
          back.setSelectionRange(back.value.length, back.value.length);
        }
        resolve();
      }, 0);
    };
    const close = () => dialog.close();
    ok.addEventListener("click", close);
    dialog.addEventListener("close", done);
    dialog.showModal();
    ok.focus();
  });
}

export const warning = (text) => show("Warnung", text);
export const error = (text) => show("Fehler", text);
export const notice = (text) => show("Hinweis", text);
