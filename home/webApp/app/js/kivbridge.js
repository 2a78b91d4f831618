// The pages' side of the native bridge: each call is a navigation of a
// hidden frame to a "kiv-frame" or "js-frame" address; each answer is a
// call of a function registered here.
(function (global) {
  'use strict';

  var seq = 0;
  // The answer names are this page's own. A call of the page this view
  // showed before (the view loaded anew while the call was out) is
  // answered here all the same; its answer names no function of this page
  // and is dropped, instead of being taken for this page's call of the
  // same number.
  var page = Date.now().toString(36) + Math.floor(Math.random() * 1e9).toString(36);

  // A parameter of the page's address: its query, else its fragment (the
  // risk-assessment window's page has no query).
  function param(name) {
    return new URLSearchParams(global.location.search).get(name) ||
      new URLSearchParams(global.location.hash.slice(1)).get(name) || '';
  }

  function navigate(address) {
    var frame = document.createElement('iframe');
    frame.style.display = 'none';
    frame.src = address;
    document.body.appendChild(frame);
    setTimeout(function () { frame.remove(); }, 2000);
  }

  // Registers a one-time answer function and returns its path.
  function answer(fn) {
    var name = 'a' + page + '_' + (++seq);
    KivBridge.answers[name] = function () {
      delete KivBridge.answers[name];
      fn.apply(null, arguments);
    };
    return 'KivBridge.answers.' + name;
  }

  function json(value) {
    return encodeURIComponent(JSON.stringify(value || {}));
  }

  var KivBridge = {
    answers: {},
    param: param,

    applySkin: function () {
      document.body.className = 'skin-' + (param('color') === 'white' ? 'white' : 'black');
    },

    // A "kiv-frame" call of the given kind: done(formId, funcId, code, text).
    frameCall: function (kind, formId, funcId, args, done) {
      navigate('kiv-frame:' + kind + ';;' + formId + ';;' + funcId + ';;' + json(args) + ';;' + answer(done));
    },

    // A native function: done(code, text).
    webCall: function (name, args, done) {
      KivBridge.frameCall('WebCall', 'web', name, args, function (formId, funcId, code, text) {
        if (done) done(Number(code), text);
      });
    },

    // A named server call on the quote (HQSession) or service (FWSession)
    // session: done(code, text).
    tql: function (name, sessionType, tqlParam, done) {
      KivBridge.frameCall('CallTQL', 'tql', name, { SessionType: sessionType, TQLParam: tqlParam },
                          function (formId, funcId, code, text) { done(Number(code), text); });
    },

    // The logged-in account: done(object).
    uinfo: function (done) {
      var fn = answer(function (formId, funcId, code, text) { done(JSON.parse(text || '{}')); });
      navigate('js-frame:Get_Ret;;0;;uinfo;;uinfo;;%5B%5D;;' + fn + ';;uinfo');
    },

    // A trading query: fields {id: value}; done(code, table).
    trade: function (funcId, fields, done) {
      var args = Object.keys(fields || {}).map(function (id) {
        var one = {};
        one['F' + id] = fields[id];
        return one;
      });
      var fn = answer(function (formId, funcIds, code, table) { done(Number(code), table); });
      navigate('js-frame:Get_Ret;;' + (++seq) + ';;q' + funcId + ';;' + funcId + ';;' +
               encodeURIComponent(JSON.stringify(args)) + ';;' + fn + ';;' + funcId);
    },

    // Block information of the page's security: done(text).
    block: function (blockId, done) {
      var fn = answer(function (a, b, c, text) { done(text); });
      navigate('js-frame:' + fn + ';;0;;;;' + blockId + ';;%5B%5D;;x;;x');
    },

    // The block names of a block-information text: the security's blocks
    // as rows [index, market, code, name, ...], or a block's XML with Name
    // attributes; none when it is neither.
    blockNames: function (text) {
      try {
        var rows = JSON.parse(text);
        if (Array.isArray(rows)) {
          return rows.map(function (row) { return Array.isArray(row) ? String(row[3] || '') : ''; }).filter(Boolean);
        }
      } catch (e) { /* not the row form */ }
      var doc = new DOMParser().parseFromString(text, 'text/xml');
      return Array.prototype.map.call(doc.querySelectorAll('[Name]'), function (node) {
        return node.getAttribute('Name');
      }).filter(Boolean);
    },

    // The rows of an answer table as objects keyed by field id.
    rows: function (table) {
      if (!Array.isArray(table) || table.length < 3) return [];
      var fields = table[1];
      return table.slice(3).map(function (row) {
        var record = {};
        fields.forEach(function (field, i) { record[field] = row[i]; });
        return record;
      });
    }
  };

  global.KivBridge = KivBridge;
})(window);
