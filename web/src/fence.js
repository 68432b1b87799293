// The application's input fence: a key it hands the page after the keys
// and text it handed before a flush. Keys travel in order on their own
// channel, apart from the application's commands, so when the fence key
// comes, every key before it has been handled. It is no key of the writer's:
// nothing else hears it and nothing happens in the page.
//
// The fences also mark where the page stands in the writer's keys: it
// counts the fences it has had and the keys since the last one, which the
// application counts alike as it hands them over. A report that says where
// the page stood tells the application which keys it covers; those after
// it go into a new page should this one's renderer end.
const inputFenceKey = 'F24';
const inputFenceKeyCode = 135;

const place = { fences: 0, keys: 0 };

// How far into the writer's keys the page is: { fences, keys }.
export function inputPlace() {
  return { fences: place.fences, keys: place.keys };
}

export function listenForInputFence(onFence) {
  const isFence = (event) => event.key === inputFenceKey || event.keyCode === inputFenceKeyCode;
  const swallow = (event) => {
    if (!isFence(event)) return false;
    event.preventDefault();
    event.stopImmediatePropagation();
    return true;
  };
  window.addEventListener('keydown', (event) => {
    if (swallow(event)) {
      place.fences += 1;
      place.keys = 0;
      onFence(place.fences);
    } else {
      place.keys += 1;
    }
  }, true);
  window.addEventListener('keyup', swallow, true);
  window.addEventListener('keypress', swallow, true);
}
