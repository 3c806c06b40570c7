// web/src/dialog.js: a question put to the person before the page does something that cannot
// be undone, on the page's own modal dialog (it keeps the focus and closes on Escape).
const $ = (id) => document.getElementById(id);

// Resolves with true when the person chose `yes`, false when they chose no or closed it. The
// answer is acted on as the button is pressed, before the page takes any other event.
export function ask(question, yes, no = 'Cancel') {
  const dialog = $('confirm');
  if (dialog.open) return Promise.resolve(false);  // one question at a time
  $('confirm-text').textContent = question;
  $('confirm-yes').textContent = yes;
  $('confirm-no').textContent = no;
  return new Promise((resolve) => {
    const answer = (value) => {
      $('confirm-yes').onclick = null;
      $('confirm-no').onclick = null;
      dialog.oncancel = null;
      dialog.close();
      resolve(value);
    };
    $('confirm-yes').onclick = () => answer(true);
    $('confirm-no').onclick = () => answer(false);
    dialog.oncancel = (event) => {
      event.preventDefault();
      answer(false);
    };
    dialog.showModal();
    $('confirm-no').focus();
  });
}
