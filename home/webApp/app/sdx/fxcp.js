// The risk-assessment questionnaire: the firm's questions and the client's
// current level come from a trading call, the answers are kept as a draft
// in the page's folder while the client goes through them, the firm
// scores the submitted answers, its confirmation of the result is fetched
// from the platform service and shown, and the signed record is uploaded
// before the page asks the window to close.
(function () {
  'use strict';

  var PAPER = 9381;   // the questionnaire and the current level
  var SUBMIT = 9382;  // the answers scored into a level
  // Files of the page's own folder.
  var DRAFT = 'draft.json';
  var RECORD = 'record.html';
  var AGREEMENT = 'agreement.html';
  var AGREEMENT_REMOTE = 'VOLQ|SDX|agreement.html';
  var STEP_KEY = 'fxcp.step';

  function call(kind, formId, funcId, args, done) {
    KivBridge.frameCall(kind, formId, funcId, args, function (answerForm, answerFunc, code, text) {
      if (done) done(text);
    });
  }

  function trade(funcId, fields, done) {
    call('CallTQL', 'fxcp', funcId, { SessionType: 'JYSession', JYParam: [fields] }, function (text) {
      var table = [];
      try { table = JSON.parse(text); } catch (e) { /* shown as an error below */ }
      var head = table[0] || ['-1', '应答无法读取'];
      if (head[0] !== '0') { done(head[1] || head[4] || '请求失败', []); return; }
      done(null, KivBridge.rows(table));
    });
  }

  function web(name, args, done) { call('WebCall', 'web', name, args, done); }

  // A file transfer on the platform service, asked again while it gets no
  // answer: the program refuses, without a word, a transfer asked before
  // that service has signed the client in. done gets the first answer; an
  // answer to an earlier try after it is dropped.
  var TRANSFER_WAIT_MS = 3000;
  var TRANSFER_TRIES = 10;

  function transfer(name, args, done) {
    var answered = false;
    var tries = 0;
    function attempt() {
      tries += 1;
      var timer = setTimeout(function () {
        if (!answered && tries < TRANSFER_TRIES) attempt();
        else if (!answered) { answered = true; done(''); }
      }, TRANSFER_WAIT_MS);
      web(name, args, function (text) {
        clearTimeout(timer);
        if (answered) return;
        answered = true;
        done(text);
      });
    }
    attempt();
  }

  function toBase64(text) { return btoa(unescape(encodeURIComponent(text))); }
  function fromBase64(text) { try { return decodeURIComponent(escape(atob(text))); } catch (e) { return ''; } }

  var questions = [];
  var answers = {};
  var step = 0;

  function $(id) { return document.getElementById(id); }

  function fail(text) {
    $('error').hidden = false;
    $('error').textContent = text;
  }

  function saveDraft() {
    web('kivSaveFile', { LocalFile: DRAFT, Content: toBase64(JSON.stringify({ answers: answers })) });
    web('kivWebSetCacheData', { WebCacheKey: STEP_KEY, WebCacheValue: step });
  }

  function show() {
    var q = questions[step];
    $('paper').hidden = false;
    $('step').textContent = '第 ' + (step + 1) + ' 题，共 ' + questions.length + ' 题';
    $('bar').style.width = Math.round(100 * Object.keys(answers).length / questions.length) + '%';
    $('question').textContent = (step + 1) + '. ' + q.text;
    var list = $('options');
    list.textContent = '';
    q.options.forEach(function (option) {
      var item = document.createElement('li');
      item.textContent = option.key + '. ' + option.text;
      if (answers[q.no] === option.key) item.className = 'chosen';
      item.onclick = function () {
        answers[q.no] = option.key;
        saveDraft();
        show();
      };
      list.appendChild(item);
    });
    $('prev').disabled = step === 0;
    $('next').disabled = !answers[q.no];
    $('next').textContent = step === questions.length - 1 ? '提交测评' : '下一题';
  }

  function submit() {
    var text = questions.map(function (q) { return q.no + ':' + answers[q.no]; }).join(',');
    $('next').disabled = true;
    trade(SUBMIT, { F9396: text }, function (error, rows) {
      if (error || !rows.length) { fail(error || '测评提交失败'); $('next').disabled = false; return; }
      var r = rows[0];
      $('paper').hidden = true;
      $('result').hidden = false;
      $('level').textContent = r.F9398;
      $('levelName').textContent = r.F9394;
      $('resultText').textContent = '测评得分 ' + r.F9397 + ' 分，您的风险承受能力等级为 ' + r.F9398 + '（' + r.F9394 +
        '），测评日期 ' + r.F9395 + '。';
      upload(r);
    });
  }

  function succeeded(text) {
    try { return String(JSON.parse(text)[0][0]) === '0'; } catch (e) { return false; }
  }

  // The firm's confirmation, fetched while the client answers and shown
  // with the result as plain text (the file is the firm's HTML; none of its
  // markup or scripts reaches this page). A transfer that fails leaves it
  // out.
  var agreementTitle = '';

  function agreement() {
    transfer('kivDownloadFile', { RemoteFile: AGREEMENT_REMOTE, LocalFile: AGREEMENT }, function (text) {
      if (!succeeded(text)) return;
      web('kivGetFile', { LocalFile: AGREEMENT }, function (file) {
        var html = '';
        try { html = fromBase64(JSON.parse(file)[3][0]); } catch (e) { html = ''; }
        var doc = new DOMParser().parseFromString(html, 'text/html');
        var heading = doc.querySelector('h1');
        var title = heading ? heading.textContent : '';
        var box = $('agreement');
        box.textContent = '';
        Array.prototype.forEach.call(doc.querySelectorAll('p'), function (p) {
          var line = document.createElement('p');
          line.textContent = p.textContent;
          box.appendChild(line);
        });
        if (!box.childNodes.length) return;
        $('agreementTitle').textContent = title;
        $('agreementBox').hidden = false;
        agreementTitle = title;
      });
    });
  }

  function upload(r) {
    var lines = questions.map(function (q) {
      return '<tr><td>' + q.no + '</td><td>' + q.text + '</td><td>' + answers[q.no] + '</td></tr>';
    }).join('');
    var record = '<!DOCTYPE html><html><head><meta charset="utf-8"><title>风险测评记录</title></head><body>' +
      '<h1>投资者风险承受能力测评记录</h1><table>' + lines + '</table><p>等级 ' + r.F9398 + ' ' + r.F9394 +
      '，得分 ' + r.F9397 + '，日期 ' + r.F9395 + '。本人确认以上答案为本人真实意愿。' +
      (agreementTitle ? '本人已阅读《' + agreementTitle + '》。' : '') + '</p></body></html>';
    $('uploadText').textContent = '正在保存测评记录…';
    web('kivSaveFile', { LocalFile: RECORD, Content: toBase64(record) }, function () {
      transfer('kivUploadFile', { LocalFile: RECORD, RemoteFile: 'VOLQSDXFILE' }, function (text) {
        var table = [];
        try { table = JSON.parse(text); } catch (e) { /* failed below */ }
        var ok = succeeded(text);
        $('uploadText').textContent = ok ? '测评记录已签署并上传。' : '测评记录上传失败：' + ((table[0] || [])[1] || '');
        $('done').disabled = !ok;
      });
    });
  }

  function start() {
    KivBridge.applySkin();
    $('prev').onclick = function () { if (step > 0) { step -= 1; saveDraft(); show(); } };
    $('next').onclick = function () {
      if (step < questions.length - 1) { step += 1; saveDraft(); show(); } else { submit(); }
    };
    $('done').onclick = function () { web('kivCloseMacDialog', {}); };
    trade(PAPER, {}, function (error, rows) {
      if (error) { $('current').textContent = ''; fail(error); return; }
      questions = rows.map(function (r) {
        return {
          no: r.F9391,
          text: r.F9392,
          options: r.F9393.split(';').map(function (o) {
            var parts = o.split(':');
            return { key: parts[0], text: parts.slice(2).join(':') };
          })
        };
      });
      var first = rows[0] || {};
      $('current').textContent = first.F9398 ?
        '您当前的风险等级：' + first.F9398 + '（' + first.F9394 + '），测评日期 ' + first.F9395 + '。请重新完成测评。' :
        '您尚未进行风险承受能力测评，请如实回答以下问题。';
      if (!questions.length) { fail('暂无测评问卷'); return; }
      agreement();
      web('kivGetFile', { LocalFile: DRAFT }, function (text) {
        try { answers = JSON.parse(fromBase64(JSON.parse(text)[3][0])).answers || {}; } catch (e) { answers = {}; }
        web('kivWebGetCacheData', { WebCacheKey: STEP_KEY }, function (value) {
          var saved = parseInt(value, 10);
          step = saved >= 0 && saved < questions.length ? saved : 0;
          show();
        });
      });
    });
  }

  window.addEventListener('DOMContentLoaded', start);
})();
