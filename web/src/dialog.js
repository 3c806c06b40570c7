// web/src/dialog.js: a question put to the person before the page does something that cannot
// be undone, on the page's own modal dialog (it keeps the focus and closes on Escape).
const $ = (id) => document.getElementById(id);

// Resolves with true when the person chose `yes`, false when they chose no or closed it.
export function ask(question, yes, no = 'Cancel') {
  const dialog = $('confirm');
  if (dialog.open) return Promise.resolve(false);  // one question at a time
  $('confirm-text').textContent = question;
  $('confirm-yes').textContent = yes;
  $('confirm-no').textContent = no;
  return new Promise((resolve) => {
    dialog.returnValue = '';
    dialog.addEventListener('close', () => resolve(dialog.returnValue === 'yes'), { once: true });
    dialog.showModal();
    $('confirm-no').focus();
  });
}
