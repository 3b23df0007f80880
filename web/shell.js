// The page around the game (build/web/stormcircuit.js, made by scripts/build-web).
//
// - The address's query becomes the game's command line: ?autoplay=1 is --autoplay, any other
//   name=value is --name value (?autoplay=1&clock=1000; with &demo=1 at normal speed; ?lang=zh, ?screen=ShopLayer,
//   ?trace=/dev/stdout writes the trace to the console); ?software=1 draws with the game's own
//   rasteriser instead of WebGL, ?software=0 with WebGL; without either, WebGL unless the
//   browser draws WebGL in software.
// - The profile folder /profile is kept in IndexedDB: filled from it before the game starts,
//   copied back whenever the game wrote it (Module.syncProfile, called by the host) and when the
//   page is hidden.
// - One tab per profile: the profile's lock is taken before the game starts; a second tab says
//   the profile is in use and does not start, as a second copy on the desktop does.
// - Sound starts with the first tap or key (SDL resumes the audio the browsers keep off till then).
// - Module.profileInteger(key) reads a value of the profile, Module.profileSaved() resolves once
//   every change is in IndexedDB: for the console and the tests.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const say = (text) => {
    status.textContent = text;
    status.hidden = !text;
  };

  const query = new URLSearchParams(location.search);
  const args = [];
  const environment = {};
  for (const [name, value] of query) {
    if (name === 'autoplay' || name === 'demo') {
      if (value === '1') args.push('--' + name);
    } else if (name === 'software') {
      environment.STORMCIRCUIT_SOFTWARE = value;  // 1: the game's own rasteriser, 0: WebGL
    } else {
      args.push('--' + name, value);
    }
  }
  const autoplay = args.includes('--autoplay');
  // The pilot plays on a throw-away profile unless a folder is named, as on the desktop.
  const keepsProfile = !autoplay || query.has('profile-dir');
  const folder = query.get('profile-dir') || '/profile';
  // A browser without a graphics device draws WebGL in software (SwiftShader, llvmpipe): the
  // game's own rasteriser is faster there, as on a desktop without one.
  if (!('STORMCIRCUIT_SOFTWARE' in environment) && webglIsSoftware()) environment.STORMCIRCUIT_SOFTWARE = '1';
  if (!query.has('frame-size')) {
    args.push('--frame-size', `${Math.max(1, canvas.clientWidth)}x${Math.max(1, canvas.clientHeight)}`);
  }

  function webglIsSoftware() {
    const gl = document.createElement('canvas').getContext('webgl');
    if (!gl) return false;  // no WebGL at all: SDL falls back to the rasteriser by itself
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const renderer = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    gl.getExtension('WEBGL_lose_context')?.loseContext();
    return /swiftshader|llvmpipe|softpipe|software/i.test(renderer);
  }

  let syncing = false;
  let again = false;
  let saved = [];  // resolvers of Module.profileSaved()
  function syncProfile() {
    if (!keepsProfile) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('stormcircuit: the profile could not be written to the browser\'s storage: ' + err);
      if (again) {
        again = false;
        syncProfile();
        return;
      }
      for (const resolve of saved.splice(0)) resolve();
    });
  }
  // Resolves once every change so far is in IndexedDB.
  function profileSaved() {
    return syncing ? new Promise((resolve) => saved.push(resolve)) : Promise.resolve();
  }

  const Module = (window.Module = {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    syncProfile,
    profileSaved,
    profileInteger: (key) => Module.ccall('stormcircuit_profile_integer', 'number', ['string'], [key]),
    stormcircuitEnded: (code) => {
      syncProfile();
      say(code === 0 ? 'The game has ended. Reload the page to play again.' : 'The game stopped (status ' + code + ').');
    },
    preRun: [() => {
      Object.assign(Module.ENV, environment);
      if (!keepsProfile) return;
      Module.FS.mkdirTree(folder);
      Module.FS.mount(Module.IDBFS, {}, folder);
      Module.addRunDependency('profile');
      Module.FS.syncfs(true, (err) => {
        if (err) console.error('stormcircuit: the profile could not be read from the browser\'s storage: ' + err);
        Module.removeRunDependency('profile');
      });
    }],
    onRuntimeInitialized: () => say(''),
    onAbort: (what) => say('The game stopped: ' + what),
  });

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && Module.FS) syncProfile();
  });

  function start() {
    canvas.focus();
    const script = document.createElement('script');
    script.src = 'stormcircuit.js';
    script.onerror = () => say('The game could not be loaded.');
    document.body.appendChild(script);
  }

  function refuse() {
    const text = 'Stormcircuit cannot start: the profile is in use in another tab or window of this browser. Close it first.';
    console.error('stormcircuit: ' + text);
    say(text);
  }

  if (!keepsProfile) {
    start();
  } else if (navigator.locks) {
    // Held until the tab closes: the callback's promise never settles. A page being reloaded or
    // just closed may hold it a moment longer: ask again for a second before refusing.
    const claim = (tries) => navigator.locks.request('stormcircuit-profile:' + folder, { ifAvailable: true }, (lock) => {
      if (!lock) {
        if (tries > 1) setTimeout(() => claim(tries - 1), 200);
        else refuse();
        return undefined;
      }
      start();
      return new Promise(() => {});
    });
    claim(5);
  } else {
    // Without the Locks API (a page not served from localhost or https): ask the other tabs.
    const channel = new BroadcastChannel('stormcircuit-profile:' + folder);
    let taken = false;
    let running = false;
    channel.onmessage = (e) => {
      if (e.data === 'who' && running) channel.postMessage('here');
      if (e.data === 'here') taken = true;
    };
    channel.postMessage('who');
    setTimeout(() => {
      if (taken) return refuse();
      running = true;
      start();
    }, 300);
  }
})();
